#pragma once

#include "support/temp_folder.h"

// Settings files the tests of more than one front end start from.
namespace test_support {

// Records 2, 3, 5, 6 and 7 hold -5, 0, 120, 32767 and -32768, both ends of a record's range;
// records 1, 4 and 8 are no box's.
inline const Bytes kEdgeValues{0x11, 0x11, 0xFB, 0xFF, 0x00, 0x00, 0x22, 0x22,
                               0x78, 0x00, 0xFF, 0x7F, 0x00, 0x80, 0x33, 0x33};

// The question Save asks when another program has changed the file.
namespace save_question {

// Records 2, 3, 5, 6 and 7 hold 10, 20, 5, 6 and 7; records 1, 4 and 8 are no box's.
inline const Bytes kLoaded{0x11, 0x11, 10, 0, 20, 0, 0x22, 0x22, 5, 0, 6, 0, 7, 0, 0x33, 0x33};
// kLoaded once another program has written 30 into record 5.
inline const Bytes kChanged{0x11, 0x11, 10, 0, 20, 0, 0x22, 0x22, 30, 0, 6, 0, 7, 0, 0x33, 0x33};
// kLoaded, or kChanged, after a Save of the boxes with "21" typed into "Current level:".
inline const Bytes kOverwritten{0x11, 0x11, 10, 0, 21, 0, 0x22, 0x22, 5, 0, 6, 0, 7, 0, 0x33, 0x33};
// kLoaded created anew after it was deleted.
inline const Bytes kCreated{0, 0, 10, 0, 21, 0, 0, 0, 5, 0, 6, 0, 7, 0};

}  // namespace save_question

}  // namespace test_support
