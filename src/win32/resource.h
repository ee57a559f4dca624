#pragma once

// Shared by the resource script and the code that loads its resources.
#define SIE_ICON 1
