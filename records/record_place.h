// Where the best record is kept, chosen once at start-up.
#pragma once

#include "engine/services.h"

namespace drill {

// Opens the record file and says how. In this order:
//  (a) beside the executable, for reading and writing (created there when
//      missing, unless the program is installed);
//  (b) else in the per-user data folder, created when missing; a new file
//      there starts as a copy of a readable record beside the executable;
//  (c) else a readable file beside the executable, then in the per-user
//      folder, for reading only;
//  (d) else none.
RecordAccess OpenBestRecordFile(Services& io);

}  // namespace drill
