#pragma once

#include <QString>

class RegisterImage;

/// The text the parameter screen shows for a register: the image's value with the register's
/// rule applied (decimals of the meter's input settings, tenths, thousandths, minutes and
/// seconds, or the name of a code). The decimals come from INP, UNIT and DP-P in the same
/// image; an address without a rule shows the image text unchanged.
QString FormatParameter(int address, const RegisterImage& image);
