#pragma once

#include <QString>

#include <memory>

namespace pelgro {

// Tells whether paths name one given file, however they reach it: through links, "..", or
// another spelling of the same folder. The file is looked up once, when this is made.
class FileIdentity {
public:
    // A path that names nothing (or nothing readable) matches no path.
    explicit FileIdentity(const QString& path);
    ~FileIdentity();
    FileIdentity(const FileIdentity&) = delete;
    FileIdentity& operator=(const FileIdentity&) = delete;

    bool exists() const;
    // True when path names the same file; false for a path that names nothing.
    bool isSameFileAs(const QString& path) const;

private:
    struct Id;
    std::unique_ptr<Id> id_;
};

} // namespace pelgro
