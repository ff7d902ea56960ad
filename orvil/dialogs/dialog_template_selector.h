#ifndef DIALOG_TEMPLATE_SELECTOR_H
#define DIALOG_TEMPLATE_SELECTOR_H

#include <memory>
#include <vector>

#include <wx/bmpbndl.h>
#include <wx/timer.h>

#include <dialogs/dialog_template_selector_base.h>

class DIALOG_TEMPLATE_SELECTOR;
class PROJECT_TEMPLATE;
class WEB_PAGE_VIEW;
class wxFileSystemWatcherBase;
class wxFileSystemWatcherEvent;
class wxMenu;
class wxSysColourChangedEvent;

/// Trace mask of the template selector.
extern const wxChar* const traceTemplateSelector;

/// The icon of a tile: aSource at 48, 64, 96 and 128 pixels, each fitted into that square with
/// its aspect ratio kept; the first is the default size.
wxBitmapBundle MakeTemplateTileIcon( const wxBitmapBundle& aSource );


/// One template in the selector's tiles panel: icon, title and a shortened description. A click
/// chooses it, a double click creates a project from it, a right click offers its menu.
class TEMPLATE_WIDGET : public TEMPLATE_WIDGET_BASE
{
public:
    TEMPLATE_WIDGET( wxWindow* aParent, DIALOG_TEMPLATE_SELECTOR* aDialog );
    ~TEMPLATE_WIDGET() override;

    /// Shows aTemplate's title and icon; the selector keeps the record.
    void SetTemplate( PROJECT_TEMPLATE* aTemplate );

    /// Keeps the whole text for searching and shows it cut to 120 characters.
    void SetDescription( const wxString& aText );

    void Select();
    void Unselect();

    /// Makes the tile the selector's choice, then highlights it.
    void SelectTemplate();

    PROJECT_TEMPLATE* GetTemplate() const { return m_currTemplate; }
    bool              IsSelected() const { return m_selected; }

    void onRightClick( wxMouseEvent& aEvent );
    void onOpenTemplate( wxCommandEvent& aEvent );
    void onOpenTemplateFolder( wxCommandEvent& aEvent );
    void onDuplicateTemplate( wxCommandEvent& aEvent );

    DIALOG_TEMPLATE_SELECTOR* m_dialog;
    bool                      m_selected;
    bool                      m_isUserTemplate;
    wxString                  m_description;
    PROJECT_TEMPLATE*         m_currTemplate;

private:
    friend class DIALOG_TEMPLATE_SELECTOR_TEST_ACCESS;

    void OnMouse( wxMouseEvent& aEvent );
    void OnDoubleClick( wxMouseEvent& aEvent );
    void OnSize( wxSizeEvent& aEvent );
    void onMenu( wxCommandEvent& aEvent );

    /// The template's folder (its info file's folder without "meta"); empty without a template.
    wxFileName templateFolder() const;

    /// The description as the tile shows it.
    wxString shownDescription() const;
};


/// One recently used template in the selector's recent list: a small icon and the title.
class TEMPLATE_MRU_WIDGET : public wxPanel
{
public:
    TEMPLATE_MRU_WIDGET( wxWindow* aParent, DIALOG_TEMPLATE_SELECTOR* aDialog, const wxString& aTemplatePath,
                         const wxString& aTitle, const wxBitmap& aIcon );
    ~TEMPLATE_MRU_WIDGET() override;

    const wxString& GetTemplatePath() const { return m_templatePath; }

private:
    void OnClick( wxMouseEvent& aEvent );
    void OnDoubleClick( wxMouseEvent& aEvent );
    void OnEnter( wxMouseEvent& aEvent );
    void OnLeave( wxMouseEvent& aEvent );

    DIALOG_TEMPLATE_SELECTOR* m_dialog;
    wxString                  m_templatePath;
};


/**
 * The project template selector. Ends with OK when a template was chosen (GetSelectedTemplate,
 * null when none), with Apply when a template's own project is to be opened instead
 * (GetProjectToOpen), and with Cancel otherwise. Both template folders are watched while the
 * dialog is open; the tiles are rebuilt once the folders have been quiet for 500 ms.
 */
class DIALOG_TEMPLATE_SELECTOR : public DIALOG_TEMPLATE_SELECTOR_BASE
{
public:
    DIALOG_TEMPLATE_SELECTOR( wxWindow* aParent, const wxPoint& aPos, const wxSize& aSize,
                              const wxString& aUserTemplatesPath, const wxString& aSystemTemplatesPath,
                              const std::vector<wxString>& aRecentTemplates );
    ~DIALOG_TEMPLATE_SELECTOR() override;

    PROJECT_TEMPLATE* GetSelectedTemplate() const { return m_selectedTemplate; }
    const wxString&   GetProjectToOpen() const { return m_projectToOpen; }

    /// Selects the tile whose template folder is aPath: highlighted only, or chosen as by a click.
    void SelectTemplateByPath( const wxString& aPath, bool aHighlightOnly );

    /// Makes aWidget (may be null) the chosen tile and shows its info page.
    void SetWidget( TEMPLATE_WIDGET* aWidget );

    /// 0 browsing (recent list), 1 template info (web view).
    void ShowPage( int aMode );

    /// Shows exactly the tiles that pass the filter choice and the search text.
    void ApplyFilter();

    void BuildTemplateList();
    void SetupFileWatcher();

    /// Rebuilds the tiles, choosing the template that was chosen before again.
    void RebuildTemplateList();

    void ShowTemplateInfo( PROJECT_TEMPLATE* aTemplate );
    void ShowWelcomePage();

    /// A short description from a template's info file: its meta description, else its first
    /// paragraph, else the start of its body; empty when none.
    static wxString ExtractDescription( const wxFileName& aHtmlFile );

    /// Ends the modal run; a rebuild still pending is dropped.
    void EndModal( int aRetCode ) override;

    /// Shows a tile's menu; its commands reach the menu's own handler.
    virtual void PopupTileMenu( TEMPLATE_WIDGET* aTile, wxMenu& aMenu );

    void SetProjectToOpen( const wxString& aPath ) { m_projectToOpen = aPath; }

    const wxString& GetUserTemplatesPath() const { return m_userTemplatesPath; }

protected:
    void OnSearchCancel( wxCommandEvent& aEvent ) override;
    void OnSearchText( wxCommandEvent& aEvent ) override;
    void OnFilterChoice( wxCommandEvent& aEvent ) override;
    void OnGoBack( wxCommandEvent& aEvent ) override;

private:
    friend class DIALOG_TEMPLATE_SELECTOR_TEST_ACCESS;

    void BuildMRUList();
    void OnFileSystemEvent( wxFileSystemWatcherEvent& aEvent );
    void OnRebuildTimer( wxTimerEvent& aEvent );
    void OnSysColourChanged( wxSysColourChangedEvent& aEvent );
    void OnTilesPanelSize( wxSizeEvent& aEvent );
    void onPageLoaded();

    /// Sends every tile the width of the tiles panel.
    void sizeTiles();

    /// Scans one template folder (aPath itself when it is a template, else its sub-folders).
    void scanTemplates( const wxString& aPath, bool aIsUser );

    void addTile( PROJECT_TEMPLATE* aTemplate, const wxString& aDescription, bool aIsUser );

    /// Makes the info page's view the first time (loading the page-view library); false when none
    /// can be made, which is reported once.
    bool ensureWebView();
    void destroyWatcher();

    int                                            m_pageMode;
    TEMPLATE_WIDGET*                               m_selectedWidget;
    PROJECT_TEMPLATE*                              m_selectedTemplate;
    wxString                                       m_userTemplatesPath;
    wxString                                       m_systemTemplatesPath;
    std::vector<wxString>                          m_recentTemplates;
    std::vector<std::unique_ptr<PROJECT_TEMPLATE>> m_templates;
    std::vector<TEMPLATE_WIDGET*>                  m_templateWidgets;
    std::vector<TEMPLATE_MRU_WIDGET*>              m_recentWidgets;
    wxTimer                                        m_searchTimer;
    wxTimer                                        m_rebuildTimer;
    wxFileSystemWatcherBase*                       m_watcher;
    wxString                                       m_projectToOpen;
    WEB_PAGE_VIEW*                                 m_pageView;
    bool                                           m_pageViewFailed;
    bool                                           m_infoPageFromFile;
    bool                                           m_ended; ///< the modal run is over: no more rebuilds
};

#endif
