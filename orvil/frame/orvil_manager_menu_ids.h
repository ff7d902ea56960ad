#ifndef ORVIL_MANAGER_MENU_IDS_H
#define ORVIL_MANAGER_MENU_IDS_H

/// Plain command ids of the manager's menu bar.
enum ORVIL_MANAGER_MENU_ID
{
    MENU_EDIT_LOCAL_FILE = 6259,
    MENU_EDIT_ADVANCED_CONFIG = 6260,
    MENU_IMPORT_CADSTAR = 6261,
    MENU_IMPORT_EAGLE = 6262,
    MENU_IMPORT_EASYEDA_STD = 6263,
    MENU_IMPORT_EASYEDA_PRO = 6264,
    MENU_IMPORT_ALTIUM = 6265,
    MENU_IMPORT_PADS = 6266,
    MENU_IMPORT_GEDA = 6267,
};

/// Ids of the recent-project entries (first and last) and of the entry that clears the list.
enum ORVIL_MANAGER_RECENT_ID
{
    ID_RECENT_PROJECT_FIRST = 6001,
    ID_RECENT_PROJECT_LAST = 6099,
    ID_RECENT_PROJECT_CLEAR = 6101,
};

#endif
