// The disk layer, for its users: drives as directories (drives.h), the old file names on host
// files (old_names.h) and random-access files with fixed record lengths (record_file.h).
#pragma once

#include "platform/drives.h"
#include "platform/old_names.h"
#include "platform/record_file.h"
