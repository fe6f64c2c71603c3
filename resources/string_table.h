// The program's string table: toolbar hints keyed by command id and the texts of the printing
// support. Looked up by number as the resources they stand for.
#pragma once

// The string of `id`, or nullptr when the table has none.
const char* ResourceString(int id);

enum PrintStringId : int {
  IDS_PRN_NODEFAULT = 32589,
  IDS_PRN_ON = 32590,
  IDS_PRN_NOTPRINTED = 32591,
  IDS_PRN_OUTOFMEMORY = 32592,
  IDS_PRN_OUTOFDISK = 32593,
  IDS_PRN_CANCELLED = 32594,
  IDS_PRN_MGRABORT = 32595,
  IDS_PRN_GENERIC = 32596,
  IDS_PRN_CAPTION = 32597,
};
