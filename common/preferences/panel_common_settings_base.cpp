/*
 * Builds the widgets of a preferences page and lays them out in two columns, without reading or
 * storing any setting. The constructor creates the controls as children of the panel, stores all
 * but the section headings in protected members and collects them in the sizers left and right,
 * which are joined in columns at the end. Two helper functions and a lambda produce the repeated
 * headings, check boxes and three-button rows. Events of five controls are bound to virtual
 * handlers, so a subclass reacts by overriding them, and the destructor undoes the same five
 * bindings.
 */
#include <preferences/panel_common_settings_base.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <std_bitmap_button.h>

namespace
{
/// A section title with a line under it.
void addCommonPageHeading( wxWindow* aParent, wxSizer* aSizer, const wxString& aTitle )
{
    // Neither the title nor the line is kept in a member. The parent window owns and destroys
    // both.
    wxStaticText* title = new wxStaticText( aParent, wxID_ANY, aTitle );
    // A negative width turns wrapping off, so a long translated title widens the column instead of
    // breaking into lines.
    title->Wrap( -1 );
    aSizer->Add( title, 0, wxTOP | wxRIGHT | wxLEFT, 13 );

    wxStaticLine* line = new wxStaticLine( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL );
    // In a vertical sizer wxEXPAND acts on the width, so the line spans the column. The border of
    // 2 applies above and below only.
    aSizer->Add( line, 0, wxEXPAND | wxTOP | wxBOTTOM, 2 );
}


// Creates a check box, adds it to aSizer and returns it so that the caller can keep the pointer. A
// call with just a label gives an unticked box without a tooltip. To tick a box that has no
// tooltip, pass wxEmptyString before the last argument, as is done for m_warpMouseOnMove.
wxCheckBox* addCommonPageCheck( wxWindow* aParent, wxSizer* aSizer, const wxString& aLabel,
                                const wxString& aTooltip = wxEmptyString, bool aOn = false )
{
    wxCheckBox* check = new wxCheckBox( aParent, wxID_ANY, aLabel );
    // SetValue sends no wxEVT_CHECKBOX, so the initial state triggers no handler.
    check->SetValue( aOn );

    if( !aTooltip.IsEmpty() )
        check->SetToolTip( aTooltip );

    aSizer->Add( check, 0, wxALL, 5 );
    return check;
}
} // namespace


// The order of creation matters here: it decides which radio buttons form a group, and it is the
// default order of the Tab key. The control members have no value until their line below has run,
// so a control must not be used before that.
PANEL_COMMON_SETTINGS_BASE::PANEL_COMMON_SETTINGS_BASE( wxWindow* aParent, wxWindowID aId, const wxPoint& aPos,
                                                        const wxSize& aSize, long aStyle, const wxString& aName ) :
        RESETTABLE_PANEL( aParent, aId, aPos, aSize, aStyle, aName )
{
    // The two inner columns are filled first and added to this sizer at the end, when SetSizer
    // hands the whole tree to the panel.
    wxBoxSizer* columns = new wxBoxSizer( wxHORIZONTAL );
    wxBoxSizer* left = new wxBoxSizer( wxVERTICAL );
    wxBoxSizer* right = new wxBoxSizer( wxVERTICAL );

    // Rendering engine
    addCommonPageHeading( this, left, _( "Rendering Engine" ) );

    // wxRB_GROUP opens a new group. The fallback button is created next without the flag, so it
    // joins this group and the two exclude each other.
    m_rbAccelerated = new wxRadioButton( this, wxID_ANY, _( "Accelerated Graphics" ), wxDefaultPosition,
                                         wxDefaultSize, wxRB_GROUP );
    m_rbAccelerated->SetToolTip( _( "Hardware-accelerated graphics (recommended)" ) );
    left->Add( m_rbAccelerated, 0, wxALL, 5 );

    m_rbFallback = new wxRadioButton( this, wxID_ANY, _( "Fallback Graphics" ) );
    m_rbFallback->SetToolTip( _( "Software graphics (for computers which do not support Nuv's hardware "
                                 "acceleration requirements)" ) );
    left->Add( m_rbFallback, 0, wxALL, 5 );

    wxBoxSizer* antialiasingRow = new wxBoxSizer( wxHORIZONTAL );
    m_antialiasingLabel = new wxStaticText( this, wxID_ANY, _( "Antialiasing:" ) );
    antialiasingRow->Add( m_antialiasingLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // The position in this array is the selection index: 0 for none, 1 for fast, 2 for high
    // quality. The texts are translated, so code that reads the choice has to go by index. The
    // count of 3 passed below must match the array.
    wxString antialiasingChoices[] = { _( "No Antialiasing" ), _( "Fast Antialiasing" ),
                                       _( "High Quality Antialiasing" ) };
    m_antialiasing = new wxChoice( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, antialiasingChoices );
    m_antialiasing->SetSelection( 0 );
    antialiasingRow->Add( m_antialiasing, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    left->Add( antialiasingRow, 0, wxEXPAND, 0 );
    left->AddSpacer( 15 );

    // Helper applications
    addCommonPageHeading( this, left, _( "Helper Applications" ) );

    // Zero rows means that rows are added as needed. Cells fill from left to right in the order of
    // the Add calls, so each row below has to add exactly three items, counting spacers.
    wxFlexGridSizer* helpers = new wxFlexGridSizer( 0, 3, 0, 0 );
    // Columns count from 0, so the spare width goes to the middle one, which holds the path
    // fields.
    helpers->AddGrowableCol( 1 );

    m_textEditorLabel = new wxStaticText( this, wxID_ANY, _( "Text editor:" ) );
    helpers->Add( m_textEditorLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_textEditorPath = new wxTextCtrl( this, wxID_ANY );
    helpers->Add( m_textEditorPath, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // Created with an empty bitmap; the picture has to be set later by whoever uses this form.
    m_textEditorBtn = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap );
    helpers->Add( m_textEditorBtn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_fileManagerLabel = new wxStaticText( this, wxID_ANY, _( "File manager:" ) );
    helpers->Add( m_fileManagerLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_fileManagerPath = new wxTextCtrl( this, wxID_ANY );
    helpers->Add( m_fileManagerPath, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // The file manager has no browse button, so a spacer takes the third cell. Without it the next
    // radio button would end up at the right end of this row.
    helpers->AddSpacer( 0 );

    // The group flag separates the PDF viewer buttons from the rendering engine buttons. Without
    // it, choosing a viewer would clear the chosen engine.
    m_defaultPdfViewer = new wxRadioButton( this, wxID_ANY, _( "System default PDF viewer" ), wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP );
    helpers->Add( m_defaultPdfViewer, 0, wxALL, 5 );
    // These two spacers fill columns 1 and 2. Counting cells from 0, the button above is cell 6
    // and the spacers are 7 and 8, so the "Other:" button becomes cell 9, which is row 3, column
    // 0.
    helpers->AddSpacer( 0 );
    helpers->AddSpacer( 0 );

    // Has no group flag, so it belongs to the group opened by m_defaultPdfViewer.
    m_otherPdfViewer = new wxRadioButton( this, wxID_ANY, _( "Other:" ) );
    helpers->Add( m_otherPdfViewer, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // Nothing in this class ties the path or its button to the chosen viewer. Enabling and
    // disabling them is left to a subclass, which hears of a change through OnPdfViewerChoice.
    m_pdfViewerPath = new wxTextCtrl( this, wxID_ANY );
    helpers->Add( m_pdfViewerPath, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_pdfViewerBtn = new STD_BITMAP_BUTTON( this, wxID_ANY, wxNullBitmap );
    helpers->Add( m_pdfViewerBtn, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    left->Add( helpers, 0, wxEXPAND, 0 );
    left->AddSpacer( 15 );

    // User interface
    addCommonPageHeading( this, left, _( "User Interface" ) );

    m_showMenuIcons = addCommonPageCheck( this, left, _( "Show icons in menus" ) );
    // The last argument ticks the box at the start, before any setting has been loaded.
    m_showScrollbars = addCommonPageCheck( this, left, _( "Show scrollbars in editors" ),
                                           _( "This change takes effect when relaunching the editor." ), true );
    m_focusFollowSchPcb = addCommonPageCheck(
            this, left, _( "Focus follows mouse between schematic and PCB editors" ),
            _( "If the mouse cursor is moved over the canvas of a schematic or PCB editor window, that window "
               "is raised." ) );
    m_hotkeyFeedback = addCommonPageCheck(
            this, left, _( "Show popup indicator when toggling settings with hotkeys" ),
            _( "When enabled, certain hotkeys that cycle between settings will show a popup indicator briefly "
               "to indicate the change in settings." ) );
    m_rowStripes = addCommonPageCheck( this, left, _( "Use alternating row colors in tables" ),
                                       _( "When enabled, use a different color for every other table row" ) );
    m_disableCustomCursors =
            addCommonPageCheck( this, left, _( "Disable custom cursors" ),
                                _( "When enabled, Nuv will use default system cursors instead of custom ones" ) );

    const wxString lightTip = _( "Use icons designed for light window backgrounds" );
    const wxString darkTip = _( "Use icons designed for dark window backgrounds" );
    const wxString autoTip = _( "Automatically choose light or dark icons based on the system color theme" );

    // One row of a label and three radio buttons, the first starting a group.
    auto addThemeRow = [&]( const wxString& aLabel, wxStaticText*& aLabelCtrl, wxRadioButton*& aFirst,
                            wxRadioButton*& aSecond, wxRadioButton*& aThird, const wxString aTexts[3],
                            const wxString aTips[3] )
    {
        // The control parameters are references to pointers, so the assignments below fill the
        // members that the caller passes in. The arrays arrive as plain pointers and their length
        // is not checked, so both must hold three strings.
        wxBoxSizer* row = new wxBoxSizer( wxHORIZONTAL );
        aLabelCtrl = new wxStaticText( this, wxID_ANY, aLabel );
        row->Add( aLabelCtrl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );

        // Each row needs its own group. Without the flag, choosing a toolbar icon size would clear
        // the chosen icon theme.
        aFirst = new wxRadioButton( this, wxID_ANY, aTexts[0], wxDefaultPosition, wxDefaultSize, wxRB_GROUP );
        aSecond = new wxRadioButton( this, wxID_ANY, aTexts[1] );
        aThird = new wxRadioButton( this, wxID_ANY, aTexts[2] );

        wxRadioButton* buttons[] = { aFirst, aSecond, aThird };

        for( int i = 0; i < 3; ++i )
        {
            buttons[i]->SetToolTip( aTips[i] );
            row->Add( buttons[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
        }

        // The row is not attached to anything yet. The caller must add it to a sizer, which then
        // owns it.
        return row;
    };

    // Both arrays serve the icon theme row and the app theme row, so a changed text or tooltip
    // shows up in both.
    const wxString themeTexts[3] = { _( "Light" ), _( "Dark" ), _( "Automatic" ) };
    const wxString themeTips[3] = { lightTip, darkTip, autoTip };
    left->Add( addThemeRow( _( "Icon theme:" ), m_iconThemeLabel, m_rbIconThemeLight, m_rbIconThemeDark,
                            m_rbIconThemeAuto, themeTexts, themeTips ),
               0, wxEXPAND, 0 );
    // Automatic is the third button of its group, so it is selected explicitly; this clears the
    // other two.
    m_rbIconThemeAuto->SetValue( true );

    const wxString sizeTexts[3] = { _( "Small" ), _( "Normal" ), _( "Large" ) };
    const wxString sizeTips[3] = { _( "Use compact icons in the toolbars" ),
                                   _( "Use the default Nuv icon size in the toolbars" ),
                                   _( "Use larger icons in the toolbars" ) };
    // Small opens the group here. No SetValue follows, so the starting selection is left to the
    // toolkit until a size is set.
    left->Add( addThemeRow( _( "Toolbar icon size:" ), m_toolbarSizeLabel, m_rbIconSizeSmall, m_rbIconSizeNormal,
                            m_rbIconSizeLarge, sizeTexts, sizeTips ),
               0, wxEXPAND, 0 );

    m_scaleFonts = addCommonPageCheck( this, left, _( "Apply icon scaling to fonts" ) );
    m_fontScalingHelp = new wxStaticText( this, wxID_ANY,
                                          _( "(This workaround will improve some GTK HiDPI font scaling issues.)" ) );
    // The border leaves out wxTOP, which keeps the explanation close under the check box it
    // belongs to.
    left->Add( m_fontScalingHelp, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5 );

    wxBoxSizer* canvasScaleRow = new wxBoxSizer( wxHORIZONTAL );
    m_canvasScaleLabel = new wxStaticText( this, wxID_ANY, _( "Canvas scale:" ) );
    canvasScaleRow->Add( m_canvasScaleLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // Runs from 0 to 100 in steps of 1 and starts at 0. Its edit event is not bound in this class,
    // only the one of the Automatic box, so a subclass that wants to follow edits has to bind it
    // itself.
    m_canvasScaleCtrl = new wxSpinCtrlDouble( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                              wxSP_ARROW_KEYS, 0, 100, 0, 1 );
    // The control holds a double, but with no digits after the point it shows whole numbers.
    m_canvasScaleCtrl->SetDigits( 0 );
    canvasScaleRow->Add( m_canvasScaleCtrl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_canvasScaleAuto = new wxCheckBox( this, wxID_ANY, _( "Automatic" ) );
    canvasScaleRow->Add( m_canvasScaleAuto, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    left->Add( canvasScaleRow, 0, wxEXPAND, 0 );

    wxBoxSizer* highContrastRow = new wxBoxSizer( wxHORIZONTAL );
    m_highContrastLabel = new wxStaticText( this, wxID_ANY, _( "High-contrast mode dimming factor:" ) );
    highContrastRow->Add( m_highContrastLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // The percentage is held as text, so code that reads it has to convert it. The % sign is a
    // separate label and not part of the value.
    m_highContrastCtrl = new wxTextCtrl( this, wxID_ANY );
    highContrastRow->Add( m_highContrastCtrl, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_highContrastUnits = new wxStaticText( this, wxID_ANY, _( "%" ) );
    highContrastRow->Add( m_highContrastUnits, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    left->Add( highContrastRow, 0, wxEXPAND, 0 );

    // Reuses the theme texts and tooltips, but opens a group of its own, so the app theme and the
    // icon theme are chosen independently.
    left->Add( addThemeRow( _( "App theme:" ), m_appThemeLabel, m_rbAppThemeLight, m_rbAppThemeDark,
                            m_rbAppThemeAuto, themeTexts, themeTips ),
               0, wxEXPAND, 0 );
    m_rbAppThemeAuto->SetValue( true );

    // Scaling
    addCommonPageHeading( this, right, _( "Scaling" ) );
    // Stays empty in this class and is filled by the page. The proportion of 1 gives it the spare
    // height of the right column, which pushes the sections below it down.
    m_scalingSizer = new wxBoxSizer( wxVERTICAL );
    right->Add( m_scalingSizer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10 );
    right->AddSpacer( 15 );

    // Editing
    addCommonPageHeading( this, right, _( "Editing" ) );
    m_warpMouseOnMove = addCommonPageCheck( this, right, _( "Warp mouse to anchor of moved object" ), wxEmptyString,
                                            true );
    // Ticked means not immediate: the first press of a hotkey selects the tool and does not act
    // yet.
    m_nonImmediateActions = addCommonPageCheck(
            this, right, _( "First hotkey selects tool" ),
            _( "If not checked, hotkeys will immediately perform an action even if the relevant tool was not "
               "previously selected." ) );
    right->AddSpacer( 15 );

    // Session
    addCommonPageHeading( this, right, _( "Session" ) );
    m_rememberOpenFiles = addCommonPageCheck(
            this, right, _( "Remember open files for next project launch" ),
            _( "If checked, launching a project will also launch tools such as the schematic and board editors "
               "with previously open files" ),
            true );

    wxBoxSizer* historyRow = new wxBoxSizer( wxHORIZONTAL );
    m_fileHistoryLabel = new wxStaticText( this, wxID_ANY, _( "File history size:" ) );
    historyRow->Add( m_fileHistoryLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // The range is 1 to 100, so a history size of 0 cannot be entered.
    m_fileHistorySize = new wxSpinCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                        wxSP_ARROW_KEYS, 1, 100, 1 );
    historyRow->Add( m_fileHistorySize, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    right->Add( historyRow, 0, wxEXPAND, 0 );
    right->AddSpacer( 15 );

    // Project backup
    addCommonPageHeading( this, right, _( "Project Backup" ) );

    // Items are placed by row and column here, not by the order of the Add calls, and two items
    // must not cover the same cell. The columns hold label, value and unit.
    wxGridBagSizer* backup = new wxGridBagSizer( 0, 0 );
    m_cbBackupEnabled = new wxCheckBox( this, wxID_ANY, _( "Automatically backup projects" ) );
    m_cbBackupEnabled->SetToolTip( _( "Automatically create backup archives of the current project when saving "
                                      "files" ) );
    // Spans all three columns, so the long label does not widen the label column.
    backup->Add( m_cbBackupEnabled, wxGBPosition( 0, 0 ), wxGBSpan( 1, 3 ), wxALL, 5 );

    m_backupFormatLabel = new wxStaticText( this, wxID_ANY, _( "Format:" ) );
    backup->Add( m_backupFormatLabel, wxGBPosition( 1, 0 ), wxGBSpan( 1, 1 ), wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // Selection index 0 is incremental and 1 is the zip archive. Reordering the texts changes what
    // a stored index would select.
    wxString formatChoices[] = { _( "Incremental" ), _( "Zip archive" ) };
    m_backupFormat = new wxChoice( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, formatChoices );
    m_backupFormat->SetSelection( 0 );
    m_backupFormat->SetToolTip( _( "Incremental: maintain a hidden .history git repository with continuous "
                                   "changes.\nZip: create timestamped zip archives on save; autosave uses recovery "
                                   "files." ) );
    // Spans columns 1 and 2, so the choice can use the combined width of the spin control and the
    // unit label in row 3.
    backup->Add( m_backupFormat, wxGBPosition( 1, 1 ), wxGBSpan( 1, 2 ), wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_backupLocationLabel = new wxStaticText( this, wxID_ANY, _( "Location:" ) );
    backup->Add( m_backupLocationLabel, wxGBPosition( 2, 0 ), wxGBSpan( 1, 1 ), wxALIGN_CENTER_VERTICAL | wxALL,
                 5 );
    // Selection index 0 is the project directory and 1 the user data directory, with the same care
    // needed when reordering.
    wxString locationChoices[] = { _( "Project directory" ), _( "User data directory" ) };
    m_backupLocation = new wxChoice( this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, locationChoices );
    m_backupLocation->SetSelection( 0 );
    m_backupLocation->SetToolTip( _( "Project: store backups and autosave files inside the project directory.\n"
                                     "User: store them in your Orvil user data directory." ) );
    backup->Add( m_backupLocation, wxGBPosition( 2, 1 ), wxGBSpan( 1, 2 ), wxALIGN_CENTER_VERTICAL | wxALL, 5 );

    m_backupLimitLabel = new wxStaticText( this, wxID_ANY, _( "Maximum total backup size:" ) );
    m_backupLimitLabel->SetToolTip( _( "If the total size of backup files grows above this limit, old backups will "
                                       "be deleted (set to 0 for no limit)" ) );
    backup->Add( m_backupLimitLabel, wxGBPosition( 3, 0 ), wxGBSpan( 1, 1 ), wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    // Counts in MB, from 0 to 1000. As the tooltip of the label says, 0 means no limit, so code
    // that applies the value has to treat it as a special case and not as a size of zero.
    m_backupLimit = new wxSpinCtrl( this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 0, 1000, 0 );
    backup->Add( m_backupLimit, wxGBPosition( 3, 1 ), wxGBSpan( 1, 1 ), wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    m_backupLimitUnits = new wxStaticText( this, wxID_ANY, _( "MB" ) );
    backup->Add( m_backupLimitUnits, wxGBPosition( 3, 2 ), wxGBSpan( 1, 1 ), wxALIGN_CENTER_VERTICAL | wxALL, 5 );
    right->Add( backup, 0, wxEXPAND, 0 );

    // The left column keeps its minimum width with a gap of 35 beside it. The right one has
    // proportion 1 and takes the remaining width.
    columns->Add( left, 0, wxEXPAND | wxRIGHT, 35 );
    columns->Add( right, 1, wxEXPAND, 0 );

    // From here on the panel owns columns and every sizer nested in it, and deletes them along
    // with itself.
    SetSizer( columns );
    Layout();
    // Sizes the panel to what exists now. A subclass constructor runs later, so a control it puts
    // into m_scalingSizer is not included and needs a new layout.
    columns->Fit( this );

    // The handlers are virtual, so an event reaches the override of the subclass although the base
    // class is named here. Both PDF viewer buttons share one handler, which therefore has to look
    // at the buttons to learn the choice.
    m_textEditorBtn->Bind( wxEVT_BUTTON, &PANEL_COMMON_SETTINGS_BASE::OnBrowseTextEditor, this );
    m_defaultPdfViewer->Bind( wxEVT_RADIOBUTTON, &PANEL_COMMON_SETTINGS_BASE::OnPdfViewerChoice, this );
    m_otherPdfViewer->Bind( wxEVT_RADIOBUTTON, &PANEL_COMMON_SETTINGS_BASE::OnPdfViewerChoice, this );
    m_pdfViewerBtn->Bind( wxEVT_BUTTON, &PANEL_COMMON_SETTINGS_BASE::OnBrowsePdfViewer, this );
    m_canvasScaleAuto->Bind( wxEVT_CHECKBOX, &PANEL_COMMON_SETTINGS_BASE::OnCanvasScaleAutomatic, this );
}


// Runs while the child controls still exist, since wxWindow destroys them later in its own
// destructor. Once unbound, they can no longer call into this partly destroyed object.
PANEL_COMMON_SETTINGS_BASE::~PANEL_COMMON_SETTINGS_BASE()
{
    // Unbind finds a binding by event type, method and object, so these lines have to mirror the
    // Bind calls in the constructor. A new binding needs its counterpart here.
    m_textEditorBtn->Unbind( wxEVT_BUTTON, &PANEL_COMMON_SETTINGS_BASE::OnBrowseTextEditor, this );
    m_defaultPdfViewer->Unbind( wxEVT_RADIOBUTTON, &PANEL_COMMON_SETTINGS_BASE::OnPdfViewerChoice, this );
    m_otherPdfViewer->Unbind( wxEVT_RADIOBUTTON, &PANEL_COMMON_SETTINGS_BASE::OnPdfViewerChoice, this );
    m_pdfViewerBtn->Unbind( wxEVT_BUTTON, &PANEL_COMMON_SETTINGS_BASE::OnBrowsePdfViewer, this );
    m_canvasScaleAuto->Unbind( wxEVT_CHECKBOX, &PANEL_COMMON_SETTINGS_BASE::OnCanvasScaleAutomatic, this );
}
