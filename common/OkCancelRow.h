#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

/// The "&OK" / "&Cancel" row at the foot of every dialog, right-aligned, wired to accept and
/// reject; the buttons are named btnOK and btnCancel.
QHBoxLayout* makeOkCancelRow(QDialog* dialog, QPushButton** ok = nullptr);
