#pragma once

#include <QStringList>

class QTableWidget;
class QWidget;

/// The one-row grid of the viewer's colour and display dialogs: a row headed "CH", stretched
/// columns, no selection, no editing, no scroll bars, exactly as tall as its one row.
QTableWidget* makeOneRowGrid(const QString& name, const QStringList& columns, QWidget* parent);
