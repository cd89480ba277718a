#pragma once

#include <QString>

namespace pelgro {

// The texts a run stops with, shared with the check of a screen, which lists each where the
// run would have stopped. file is the workbook as the messages name it: its shortened folder
// with a trailing separator, then its file name; key is the key text, cut for a message.

inline QString duplicateKeyMessage(const QString& file, const QString& key)
{
    return QStringLiteral("Duplicate key in file \r\n'") + file +
           QStringLiteral("'\r\n\r\nKey name:   ") + key;
}

inline QString sameKeyMessage(const QString& file, const QString& key)
{
    return QStringLiteral(
               "The same key, with the same replication number was found in different ") +
           QStringLiteral(
               "files, and data would be overwritten. Please check that all key fields are ") +
           QStringLiteral("truely unique.\r\n\r\nCurrent file: ") + file +
           QStringLiteral("\r\n\r\nKey name:   ") + key;
}

inline QString dateFromA1Message(const QString& file)
{
    return QStringLiteral("Problem occurred while trying to extract the date from Column \"A1\".") +
           QStringLiteral("Please make sure date format is as required.\r\n\r\nFilename: ") + file;
}

inline QString replicationNumberMessage(const QString& file)
{
    return QStringLiteral("Could not extract replication number from file. ") +
           QStringLiteral(
               "Please make sure filenames are in format \"<XXX>-<X>-<REPLICATION-NUM>.xls\".") +
           QStringLiteral("\r\n\r\nFilename: ") + file;
}

// subFolderName: the sub-folder's last path component.
inline QString emptySubFolderMessage(const QString& subFolderName)
{
    return QStringLiteral("The sub-folder \"") + subFolderName + QStringLiteral("\" is empty. ") +
           QStringLiteral("Please make sure all sub-folders of chosen processing folder have ") +
           QStringLiteral("files in them.");
}

inline QString outputAmongInputsMessage(const QString& output)
{
    return QStringLiteral("The output file \"") + output +
           QStringLiteral("\" is one of the workbooks to process.") +
           QStringLiteral("\r\n\r\nPlease choose another output file.");
}

inline QString structureMismatchMessage(const QString& sample)
{
    return QStringLiteral("Please check structure settings before start.\r\n\r\n"
                          "File used for format check:\r\n\r\n") +
           sample;
}

inline QString fileErrorMessage(const QString& shortPath)
{
    return QStringLiteral("An error occurred while processing the file ") + shortPath;
}

} // namespace pelgro
