#pragma once

#include <cstdint>

namespace pelgro::biff {

// Record identifiers of the BIFF streams that this code reads or writes.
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
// The BOF records of BIFF2, BIFF3 and BIFF4.
constexpr std::uint16_t Bof2 = 0x0009;
constexpr std::uint16_t Bof3 = 0x0209;
constexpr std::uint16_t Bof4 = 0x0409;
// Records of BIFF2 to BIFF4 with another identifier or layout than in BIFF5/8. The cell
// records of BIFF2 carry three attribute bytes where later versions carry an XF index.
constexpr std::uint16_t Dimensions2 = 0x0000;
constexpr std::uint16_t Integer2 = 0x0002;
constexpr std::uint16_t Number2 = 0x0003;
constexpr std::uint16_t Label2 = 0x0004;
constexpr std::uint16_t BoolErr2 = 0x0005;
constexpr std::uint16_t String2 = 0x0007;
constexpr std::uint16_t Format2 = 0x001E; // BIFF2 and BIFF3; BIFF4 uses Format
constexpr std::uint16_t Xf2 = 0x0043;
constexpr std::uint16_t Ixfe2 = 0x0044;
constexpr std::uint16_t SheetsOffset4 = 0x008E; // BIFF4 workbooks only
constexpr std::uint16_t SheetHeader4 = 0x008F;  // BIFF4 workbooks only
constexpr std::uint16_t Formula3 = 0x0206;
constexpr std::uint16_t Xf3 = 0x0243;
constexpr std::uint16_t Formula4 = 0x0406;
constexpr std::uint16_t Xf4 = 0x0443;
} // namespace RecordId

constexpr bool isEarlyBof(std::uint16_t id)
{
    return id == RecordId::Bof2 || id == RecordId::Bof3 || id == RecordId::Bof4;
}

// The kinds of substream a BOF record opens.
namespace SubstreamType {
constexpr std::uint16_t Globals = 0x0005;
constexpr std::uint16_t Worksheet = 0x0010;
constexpr std::uint16_t Chart = 0x0020;
constexpr std::uint16_t MacroSheet = 0x0040;
constexpr std::uint16_t Workbook4 = 0x0100; // the globals of a BIFF4 workbook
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
