// Resource and control ids of the uninstaller's one dialog, shared by the resource script and
// the code.
#pragma once

#define IDD_UNINSTALLER 102
