#pragma once

namespace pelgro {

// The numbers the program's own message box takes, by name. The values are the numbers the
// box has always been given (they select its pictures and sounds), so they must not change.

// The numbered pictures of the message box; None shows no picture.
enum class MsgIcon : int {
    None = 0,
    RoadSignDown = 1,
    RoadSignLeft = 2,
    RoadSignRight = 3,
    RoadSignUp = 4,
    Books = 5,
    CheckMark = 6,
    AlarmClock = 7,
    Error = 8, // red disc with a white "X": errors and duplicate keys
    StopSign = 9,
    FloppyDisk = 10,
    WarningTriangle = 11,
    ExclamationDisc = 12,
    SmilingFace = 13, // "Process finished!"
    SadFace = 14,
    InformationBubble = 15,
    MagentaInformation = 16,
    Information = 17, // a structure that no longer matches the saved settings
    Key = 18,
    Envelope = 19,
    Notepad = 20,
    Pencil = 21,
    Question = 22, // "Stop Process?"
    GreenQuestion = 23,
    RecyclingBin = 24,
    TrafficLight = 25,
    WasteBin = 26,
    Wrench = 27, // structure settings that must be checked
};

// The button that answers Enter and has the focus, 1-based; First (0) and Button1 both
// give the first button.
enum class MsgDefault : int {
    First = 0,
    Button1 = 1,
    Button2 = 2,
    Button3 = 3,
};

// The sounds the message box plays as it opens; None and below are silent.
enum class MsgSound : int {
    None = 0,
    Beep = 1,
    BuildComplete = 2,
    BuildError = 3,
    BuildWarning = 4,
    SystemAsterisk = 5,
    SystemQuestion = 6,
    SystemExclamation = 7,
    Close = 8,
    Open = 9,
};

} // namespace pelgro
