#pragma once
// The names that sync services give their own copies of a file when two
// computers changed it at once: the service keeps one version under the
// file's name and the other beside it under one of these, and may delete such
// copies later (Syncthing keeps ten). The program reads them at once, so that
// nothing is only there.
//
// For "data.txt":
// - Syncthing:          data.sync-conflict-20261231-170000-ABCDEFG.txt
// - Nextcloud, ownCloud: data (conflicted copy 2026-12-31 170000).txt,
//                       data_conflict-20261231-170000.txt
// - Dropbox:            data (Ann's conflicted copy 2026-12-31).txt, also
//                       with " (1)", " (2)", ... before the closing bracket
// - Unison:             data (conflict #1 on 2026-12-31 at 17.00.00).txt

#include <QString>

// Whether `name` (without a folder) is one of those copies of `fileName`.
bool IsSyncConflictCopy(const QString& fileName, const QString& name);
