#include <languages_list.h>

#include <wx/intl.h>

// Menu command ids lie in 6103..6150. The first entry follows the desktop's choice.
LANGUAGE_DESCR LanguagesList[] = {
    { wxLANGUAGE_DEFAULT, 6103, wxS( "Default" ), false },
    { wxLANGUAGE_ENGLISH, 6104, wxS( "English" ), true },
    { 0, 0, wxS( "" ), false }
};
