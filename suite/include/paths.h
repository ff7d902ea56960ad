#ifndef PATHS_H
#define PATHS_H

#include <wx/string.h>

/// Well-known folders of the suite.
class PATHS
{
public:
    /// Folder of the user's settings files.
    static wxString GetUserSettingsPath();

    /// Folder in which new projects are made by default (documents folder, overridable by
    /// ORVIL_DOCUMENTS_HOME).
    static wxString GetDefaultUserProjectsPath();

    /// The user's documents folder for the suite.
    static wxString GetDocumentsPath();

    /// The user's data folder ($XDG_DATA_HOME, else ~/.local/share).
    static wxString GetUserDataHome();

    /// The user's cache folder for the suite.
    static wxString GetUserCachePath();

    /// Installed shared data of the suite (templates, resources).
    static wxString GetStockDataPath();

    /// Folder of the demo projects that ship with the suite.
    static wxString GetStockDemosPath();

    /// Default root of installed add-on packages (a "3rdparty" folder in the documents folder).
    static wxString GetDefault3rdPartyPath();

    /// The user's own project templates (a "template" folder in the documents folder), the default
    /// of the path variable ORVIL_USER_TEMPLATE_DIR.
    static wxString GetUserTemplatesPath();

    /// Folder of the running executable, or the folder set with SetExecutablePathOverride.
    static wxString GetExecutablePath();

    /// Takes aFolder as the running program's folder (where modules, the stock data above it and
    /// neighbouring programs are looked up); empty gives back the executable's own. Test binaries,
    /// which are built apart from the programs, take the programs' folder.
    static void SetExecutablePathOverride( const wxString& aFolder );

    /// Creates aPath with its parents; false when it cannot be made.
    static bool EnsurePathExists( const wxString& aPath );
};

#endif
