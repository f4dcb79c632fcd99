// Resource ids of the installer's window, shared by the resource script and the code.
#pragma once

#define IDD_SETUP 102
