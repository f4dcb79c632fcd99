// Resource and control ids of the package manager's window, shared by the resource script and
// the code. The product rows' ids are also columns of the catalog (demoId, checkId, uninstallId).
#pragma once

#define IDD_MAIN_WINDOW 102
#define IDD_PROGRESS 129
#define IDI_PROGRAM 128

// Window-wide controls.
#define IDC_EXIT 1  /* hidden default button: Enter */
#define IDC_CLOSE 2 /* Escape and the close box */
#define IDC_REFRESH 3
#define IDC_SHORTCUT 4
#define IDC_WEB_SITE 5
#define IDC_BACK_TO_EXCEL 1023
#define IDC_JX_GP 1014
#define IDC_XLSTART 1016
#define IDC_PROGRESS_TEXT 1010

// Product rows: demo button, active check box, Uninstall/Download button.
#define IDC_DEMO_ZADAVO 1000
#define IDC_DEMO_DODE 1001
#define IDC_DEMO_VUREV 1002
#define IDC_DEMO_DOVED 1003
#define IDC_DEMO_TURBOLIZER 1004
#define IDC_DEMO_DIDA 1012
#define IDC_DEMO_VEDED 1015
#define IDC_ACTIVE_ZADAVO 1005
#define IDC_ACTIVE_DODE 1006
#define IDC_ACTIVE_VUREV 1007
#define IDC_ACTIVE_DOVED 1008
#define IDC_ACTIVE_TURBOLIZER 1009
#define IDC_ACTIVE_DIDA 1013
#define IDC_ACTIVE_VEDED 1024
#define IDC_UNINSTALL_ZADAVO 1017
#define IDC_UNINSTALL_DODE 1018
#define IDC_UNINSTALL_VUREV 1019
#define IDC_UNINSTALL_DOVED 1020
#define IDC_UNINSTALL_TURBOLIZER 1021
#define IDC_UNINSTALL_DIDA 1022
#define IDC_UNINSTALL_VEDED 1025

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
