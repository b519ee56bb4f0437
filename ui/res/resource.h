// Resource ids of tarvelo.exe, shared by the resource script and the code.
// Kept free of C++ so the resource compiler can read it too.
#pragma once

// Icons.
#define IDR_MAINFRAME 128      // window icon: 16, 32, 48 px (256 colours and 32-bit) and 128 px (32-bit)
#define IDI_TRAY_NORMAL 202    // tray: after the start-up restore and after every restore
#define IDI_TRAY_BOOSTED 203   // tray: after a boost
#define IDI_TRAY_STARTING 204  // tray: until the start-up restore has run

// The main dialog and its controls.
#define IDD_MAINDLG 129
#define IDC_LOG_LIST 1018
#define IDC_BOOST 1019
#define IDC_RESTORE 1020
#define IDC_CLOSE 1021
#define IDC_MINIMIZE 1022
#define IDC_CAPTION 1024

// Tray menu commands (the menu is built in code; these are its item ids).
#define ID_TRAY_EXIT 1
#define ID_TRAY_BOOST 3
#define ID_TRAY_RESTORE 4
#define ID_TRAY_AUTOBOOST 5
#define ID_TRAY_STARTUP 6
#define ID_TRAY_UPDATE 7
#define ID_TRAY_SUPPORT 8
#define ID_TRAY_PREVIEW 9
#define ID_TRAY_OPENLOG 10
// The profiles' submenus: one command per profile, from these on (tray_menu_items.h bounds them).
#define ID_TRAY_BOOST_WITH_FIRST 100
#define ID_TRAY_PREVIEW_WITH_FIRST 200
