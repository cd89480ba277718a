#pragma once

#include <QLibrary>
#include <QString>

namespace pelgro {

// Loads the shared library name of the given major version, or, where none of that version is
// installed under its versioned name, whichever the plain name finds. false when neither loads.
inline bool loadSharedLibrary(QLibrary& library, const QString& name, int majorVersion)
{
    library.setFileNameAndVersion(name, majorVersion);
    if (library.load())
        return true;
    library.setFileName(name);
    return library.load();
}

// Sets function to the library's function of that name; false when it has none.
template <typename Function>
bool resolveFunction(QLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

} // namespace pelgro
