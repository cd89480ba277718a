#pragma once

#include <vector>

#include <QString>

namespace pelgro {

// What became of one file a provenance manifest lists (an input or an output).
struct ManifestFinding {
    enum class State {
        Unchanged, // same size and SHA-256 at the same path
        Changed,   // at the same path, with other content
        Moved,     // gone from its path, but a file of the same name and content lies nearby
        Vanished,  // gone, and found nowhere near
    };
    State state = State::Unchanged;
    QString role; // "input" or "output"
    QString path;
    QString movedTo; // for Moved
};

struct ManifestCheck {
    QString error; // why the manifest could not be read; the findings are then empty
    std::vector<ManifestFinding> findings;

    bool allUnchanged() const;
};

// Hashes every file manifestPath lists again. A missing file is looked for, by name and
// content, in the folder of the manifest and in its own former folder's parent folder tree
// (two levels deep), where a screen that was moved or renamed as a whole leaves it.
ManifestCheck checkManifest(const QString& manifestPath);

// "unchanged", "changed", "moved" or "vanished".
QString stateName(ManifestFinding::State state);

} // namespace pelgro
