#pragma once

#include <QString>
#include <QStringList>

// The recovery folder "herstel" in the data folder:
//
//   herstel/actueel/            the set the running program keeps up to date (RecoverySet)
//   herstel/<date>_<time>/      sets of earlier runs, kept aside, named by their last write
//   herstel/sessie-open         a program is running (removed when it is closed normally)
//   herstel/herstart            the program ended itself to start its new version
class RecoveryFolder
{
public:
    static constexpr int kKeptSets = 10;

    explicit RecoveryFolder(const QString &dataFolder);

    const QString &Path() const { return m_path; }
    QString CurrentSet() const;
    QString SessionMarker() const;
    QString RestartMarker() const;

    // Moves the current set aside into a folder named by the date and time of its last write,
    // then removes the oldest kept sets beyond the last ten. A set without any row holds
    // nothing to keep and is removed instead. Returns the kept folder (empty when none). A
    // StoreError when the set cannot be moved; it then stays where it is.
    QString SetAsideCurrent();
    // The kept sets, newest first.
    QStringList KeptSets() const;

    // A small marker file; a StoreError when it cannot be written.
    static void WriteMarker(const QString &path);

private:
    void pruneKept();

    QString m_path;
};
