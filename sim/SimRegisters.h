#pragma once

#include <QtGlobal>
#include <array>

/// Addresses of the registers the simulator's process model reads or drives.
namespace SimReg {
constexpr int NPV = 1;
constexpr int NSV = 2;
constexpr int NRSV = 3;
constexpr int SSV = 4; // target of the working SV (segment end in program mode)
constexpr int MVOUT = 5;
constexpr int CH1OUT = 6;
constexpr int PIDNO = 8;
constexpr int ALMSTS = 9;
constexpr int STEPNO = 10;
constexpr int BRSEGT = 11;
constexpr int OUT1 = 12;
constexpr int ERRSTS = 17;
constexpr int MODSTS = 18;
constexpr int MOD = 100;
constexpr int PROG = 101;
constexpr int PTN_SSV = 202;
constexpr int PTN_JC = 223;
constexpr int PTN_TMU = 224;
constexpr int PTN_STC = 225;
constexpr int SVNO = 300;
constexpr int SV1 = 301;
constexpr int AT = 306;
constexpr int P1 = 310;
constexpr int A1TY = 410;
constexpr int AL1 = 416;
constexpr int ADR = 515;
constexpr int INP = 610;
constexpr int UNIT = 611;
constexpr int DPP = 614;

/// Address of the target SV of pattern segment k (1..10).
constexpr int segmentSv(int k)
{
    return 201 + 2 * k;
}
/// Address of the time of pattern segment k (1..10); -1 there means the segment is unused.
constexpr int segmentTime(int k)
{
    return 202 + 2 * k;
}

constexpr int MODSTS_MANUAL = 1 << 0;
constexpr int MODSTS_AUTOTUNE = 1 << 14;
} // namespace SimReg

/// The 700 signed 16-bit registers of one meter, addresses 0..699.
class SimRegisters
{
public:
    static constexpr int Count = 700;

    static bool valid(int address) { return address >= 0 && address < Count; }

    int get(int address) const { return valid(address) ? m_values[address] : 0; }

    /// Keeps the low 16 bits, so 65535 and -1 store the same register content.
    void set(int address, int value)
    {
        if (valid(address))
            m_values[address] = static_cast<qint16>(static_cast<quint16>(value & 0xFFFF));
    }

private:
    std::array<qint16, Count> m_values{};
};
