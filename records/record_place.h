// Where the best record is kept, chosen once at start-up.
#pragma once

#include <filesystem>

#include "engine/services.h"

namespace drill {

struct RecordPlace {
    RecordAccess access = RecordAccess::None;
    std::filesystem::path file;  // the file open, else the last place tried
};

// Opens the record file and says how. In this order:
//  (a) beside the executable, for reading and writing (created there when
//      missing, unless the program is installed);
//  (b) else in the per-user data folder, created when missing; a new file
//      there starts as a copy of a readable record beside the executable;
//  (c) else a readable file beside the executable, then in the per-user
//      folder, for reading only;
//  (d) else none.
// The per-user folder is the user's alone (0700): it is made so, and one
// made by an earlier build is mended. Where the folder the environment
// names for it ($XDG_DATA_HOME, else $HOME) belongs to another user (a
// program run by root with a child's HOME), nothing is made or written
// there. Where no best time will be kept, one line on the services' log
// says which file and why.
RecordPlace OpenBestRecordFile(Services& io);

}  // namespace drill
