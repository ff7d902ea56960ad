/*
 * Declares the form that the page class derives from: the controls, a place for one more control
 * and the event hooks. The constructor fills the protected pointers, and a subclass moves settings
 * in and out through them and overrides the hooks it needs. The controls are child windows owned
 * by the panel, so no code should delete them through these members.
 */
#ifndef PANEL_COMMON_SETTINGS_BASE_H
#define PANEL_COMMON_SETTINGS_BASE_H

#include <dialogs/resettable_panel.h>

// The class holds just pointers to these types, so forward declarations are enough. Code that
// calls a control has to include its wx header.
class STD_BITMAP_BUTTON;
class wxBoxSizer;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxStaticText;
class wxTextCtrl;

/// The form of the "Common" preferences page.
class PANEL_COMMON_SETTINGS_BASE : public RESETTABLE_PANEL
{
public:
    // A subclass can pass the parent alone. The size of -1 by -1 leaves the size open until the
    // constructor fits the panel to its content, and wxTAB_TRAVERSAL lets the Tab key move between
    // the controls.
    PANEL_COMMON_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId = wxID_ANY, const wxPoint& aPos = wxDefaultPosition,
                                const wxSize& aSize = wxSize( -1, -1 ), long aStyle = wxTAB_TRAVERSAL,
                                const wxString& aName = wxEmptyString );
    ~PANEL_COMMON_SETTINGS_BASE() override;

protected:
    // The four default handlers just skip the event, so it continues to other handlers as if none
    // were bound here. An override replaces this and has to call Skip itself if the event should
    // go on.
    virtual void OnBrowseTextEditor( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnPdfViewerChoice( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnBrowsePdfViewer( wxCommandEvent& aEvent ) { aEvent.Skip(); }
    virtual void OnCanvasScaleAutomatic( wxCommandEvent& aEvent ) { aEvent.Skip(); }

    // Rendering engine
    wxRadioButton* m_rbAccelerated;
    wxRadioButton* m_rbFallback;
    wxStaticText*  m_antialiasingLabel;
    wxChoice*      m_antialiasing;

    // Helper applications
    wxStaticText*      m_textEditorLabel;
    wxTextCtrl*        m_textEditorPath;
    STD_BITMAP_BUTTON* m_textEditorBtn;
    wxStaticText*      m_fileManagerLabel;
    wxTextCtrl*        m_fileManagerPath;
    wxRadioButton*     m_defaultPdfViewer;
    wxRadioButton*     m_otherPdfViewer;
    wxTextCtrl*        m_pdfViewerPath;
    STD_BITMAP_BUTTON* m_pdfViewerBtn;

    // User interface
    wxCheckBox*       m_showMenuIcons;
    wxCheckBox*       m_showScrollbars;
    wxCheckBox*       m_focusFollowSchPcb;
    wxCheckBox*       m_hotkeyFeedback;
    wxCheckBox*       m_rowStripes;
    wxCheckBox*       m_disableCustomCursors;
    wxStaticText*     m_iconThemeLabel;
    wxRadioButton*    m_rbIconThemeLight;
    wxRadioButton*    m_rbIconThemeDark;
    wxRadioButton*    m_rbIconThemeAuto;
    wxStaticText*     m_toolbarSizeLabel;
    wxRadioButton*    m_rbIconSizeSmall;
    wxRadioButton*    m_rbIconSizeNormal;
    wxRadioButton*    m_rbIconSizeLarge;
    wxCheckBox*       m_scaleFonts;
    wxStaticText*     m_fontScalingHelp;
    wxStaticText*     m_canvasScaleLabel;
    // Has no hook above, unlike the Automatic box beside it.
    wxSpinCtrlDouble* m_canvasScaleCtrl;
    wxCheckBox*       m_canvasScaleAuto;
    wxStaticText*     m_highContrastLabel;
    wxTextCtrl*       m_highContrastCtrl;
    wxStaticText*     m_highContrastUnits;
    wxStaticText*     m_appThemeLabel;
    wxRadioButton*    m_rbAppThemeLight;
    wxRadioButton*    m_rbAppThemeDark;
    wxRadioButton*    m_rbAppThemeAuto;

    // Scaling: the page puts its zoom correction control here.
    wxBoxSizer* m_scalingSizer;

    // Editing
    wxCheckBox* m_warpMouseOnMove;
    wxCheckBox* m_nonImmediateActions;

    // Session
    wxCheckBox*   m_rememberOpenFiles;
    wxStaticText* m_fileHistoryLabel;
    wxSpinCtrl*   m_fileHistorySize;

    // Project backup
    wxCheckBox*   m_cbBackupEnabled;
    wxStaticText* m_backupFormatLabel;
    wxChoice*     m_backupFormat;
    wxStaticText* m_backupLocationLabel;
    wxChoice*     m_backupLocation;
    wxStaticText* m_backupLimitLabel;
    wxSpinCtrl*   m_backupLimit;
    wxStaticText* m_backupLimitUnits;
};

#endif
