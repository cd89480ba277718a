#pragma once

#include <cstdint>

namespace pelgro::biff {

// Record identifiers of the BIFF5/7 and BIFF8 streams that this code reads or writes.
namespace RecordId {
constexpr std::uint16_t Eof = 0x000A;
constexpr std::uint16_t CalcCount = 0x000C;
constexpr std::uint16_t CalcMode = 0x000D;
constexpr std::uint16_t Precision = 0x000E;
constexpr std::uint16_t RefMode = 0x000F;
constexpr std::uint16_t Delta = 0x0010;
constexpr std::uint16_t Iteration = 0x0011;
constexpr std::uint16_t Protect = 0x0012;
constexpr std::uint16_t Password = 0x0013;
constexpr std::uint16_t WindowProtect = 0x0019;
constexpr std::uint16_t DateMode = 0x0022;
constexpr std::uint16_t PrintHeaders = 0x002A;
constexpr std::uint16_t PrintGridlines = 0x002B;
constexpr std::uint16_t FilePass = 0x002F;
constexpr std::uint16_t Font = 0x0031;
constexpr std::uint16_t Continue = 0x003C;
constexpr std::uint16_t Window1 = 0x003D;
constexpr std::uint16_t Backup = 0x0040;
constexpr std::uint16_t CodePage = 0x0042;
constexpr std::uint16_t DefColWidth = 0x0055;
constexpr std::uint16_t WriteAccess = 0x005C;
constexpr std::uint16_t SaveRecalc = 0x005F;
constexpr std::uint16_t Guts = 0x0080;
constexpr std::uint16_t WsBool = 0x0081;
constexpr std::uint16_t GridSet = 0x0082;
constexpr std::uint16_t Country = 0x008C;
constexpr std::uint16_t HideObj = 0x008D;
constexpr std::uint16_t BoundSheet = 0x0085;
constexpr std::uint16_t FnGroupCount = 0x009C;
constexpr std::uint16_t MulRk = 0x00BD;
constexpr std::uint16_t MulBlank = 0x00BE;
constexpr std::uint16_t Mms = 0x00C1;
constexpr std::uint16_t RString = 0x00D6;
constexpr std::uint16_t BookBool = 0x00DA;
constexpr std::uint16_t Xf = 0x00E0;
constexpr std::uint16_t InterfaceHdr = 0x00E1;
constexpr std::uint16_t InterfaceEnd = 0x00E2;
constexpr std::uint16_t Sst = 0x00FC;
constexpr std::uint16_t LabelSst = 0x00FD;
constexpr std::uint16_t ExtSst = 0x00FF;
constexpr std::uint16_t TabId = 0x013D;
constexpr std::uint16_t UsesElfs = 0x0160;
constexpr std::uint16_t Dsf = 0x0161;
constexpr std::uint16_t Prot4Rev = 0x01AF;
constexpr std::uint16_t RefreshAll = 0x01B7;
constexpr std::uint16_t Prot4RevPass = 0x01BC;
constexpr std::uint16_t Formula = 0x0006;
constexpr std::uint16_t Dimensions = 0x0200;
constexpr std::uint16_t Blank = 0x0201;
constexpr std::uint16_t Number = 0x0203;
constexpr std::uint16_t Label = 0x0204;
constexpr std::uint16_t BoolErr = 0x0205;
constexpr std::uint16_t String = 0x0207;
constexpr std::uint16_t Row = 0x0208;
constexpr std::uint16_t DefaultRowHeight = 0x0225;
constexpr std::uint16_t Window2 = 0x023E;
constexpr std::uint16_t Rk = 0x027E;
constexpr std::uint16_t Style = 0x0293;
constexpr std::uint16_t Format = 0x041E;
constexpr std::uint16_t Bof = 0x0809;
// The BOF records of BIFF2, BIFF3 and BIFF4, which are recognised only to be refused.
constexpr std::uint16_t Bof2 = 0x0009;
constexpr std::uint16_t Bof3 = 0x0209;
constexpr std::uint16_t Bof4 = 0x0409;
} // namespace RecordId

// The kinds of substream a BOF record opens.
namespace SubstreamType {
constexpr std::uint16_t Globals = 0x0005;
constexpr std::uint16_t Worksheet = 0x0010;
} // namespace SubstreamType

// The BOF version field.
constexpr std::uint16_t kBiff8Version = 0x0600;
constexpr std::uint16_t kBiff5Version = 0x0500;

// The largest record body BIFF8 allows; longer data goes on in CONTINUE records.
constexpr int kMaxRecordBody = 8224;

// The grid of an .xls sheet.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

} // namespace pelgro::biff
