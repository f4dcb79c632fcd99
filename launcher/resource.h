// Resource ids of the uninstall launcher, shared by the resource script and the code.
#pragma once

#define IDD_LAUNCHER 102
