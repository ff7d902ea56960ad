#ifndef ORVIL_SETTINGS_H
#define ORVIL_SETTINGS_H

#include <utility>
#include <vector>

#include <app_settings.h>

/// Settings of the project manager program ("orvil.json").
class ORVIL_SETTINGS : public APP_SETTINGS_BASE
{
public:
    ORVIL_SETTINGS();
    ~ORVIL_SETTINGS() override = default;

    /// Projects open when the manager last closed, reopened at the next start.
    std::vector<wxString> m_OpenProjects;

    /// Width of the project tree pane, in pixels.
    int m_LeftWinWidth;

    /// The local-history pane is shown.
    bool m_ShowHistoryPanel;

    /// Check for package updates at start-up.
    bool m_PcmUpdateCheck;

    /// Check for program updates at start-up.
    bool m_UpdateCheck;

    /// Put before the nicknames of the libraries that packages add to the library tables.
    wxString m_LibraryNicknamePrefix;
    /// Local time of the last program update check ("YYYY-MM-DDTHH:MM:SS"); empty before the first.
    wxString m_LastUpdateCheckTime;

    /// The offered program version the user chose to skip.
    wxString m_lastReceivedUpdate;

    /// Libraries of installed packages join the global library tables.
    bool m_PcmLibAutoAdd;

    /// Libraries of removed packages leave the global library tables.
    bool m_PcmLibAutoRemove;

    /// Package repositories: name and address of each.
    std::vector<std::pair<wxString, wxString>> m_PcmRepositories;

    /// Address of the default package repository's repository.json.
    wxString m_PcmDefaultRepositoryUrl;

    /// Folder of the last package archive saved from the package manager; empty at first.
    wxString m_PcmLastDownloadDir;

    /// Filter of the project template selector: 0 all, 1 user, 2 stock templates.
    int m_TemplateFilterChoice;

    /// Where the project template selector was last; -1 for a default.
    int m_TemplateSelectorX;
    int m_TemplateSelectorY;
    int m_TemplateSelectorWidth;
    int m_TemplateSelectorHeight;

    /// Folder of the template the last new project was made from.
    wxString m_LastUsedTemplate;

    /// Folders of the templates new projects were made from, most recent first.
    std::vector<wxString> m_RecentTemplates;
};

#endif
