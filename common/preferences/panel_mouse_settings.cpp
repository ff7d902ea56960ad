/*
 * Moves mouse and scroll preferences between COMMON_SETTINGS and the form, translating list
 * positions and radio buttons into stored values by lookup arrays. The scroll grid has a row each
 * for zoom, horizontal pan and vertical pan, and the rule is that no two rows share a modifier
 * key. Clicking a key pushes other rows out of that column, updateScrollWarning shows any clash
 * that remains, and TransferDataFromWindow refuses to store one. Loading, resetting and the
 * presets change only the controls and m_currentScrollMod, not the live settings.
 */
#include <preferences/panel_mouse_settings.h>

#include <array>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>

#include <bitmaps.h>
#include <common_settings.h>
#include <dialogs/paged_dialog.h>
#include <pgm_base.h>
#include <qo_bitmap.h>


namespace
{
/// Key codes of the scroll grid's columns, left to right; also the order in which a row pushed
/// out of its column looks for a free one.
constexpr std::array<int, 4> SCROLL_COLUMN_KEYS = { 0, WXK_CONTROL, WXK_SHIFT, WXK_ALT };

/// Stored values of the left-button drag items, and of the middle and right ones.
constexpr std::array<int, 3> LEFT_DRAG_VALUES = { 0, -1, -2 };
// The position in the array is the item's position in the list, so stored 2 is item 0, 1 is item 1
// and 3 is item 2. The order must stay in step with the items of the form.
constexpr std::array<int, 3> OTHER_DRAG_VALUES = { 2, 1, 3 };

/// Stored keys of the "Pan on mouse movement with key:" items.
constexpr std::array<int, 4> MOTION_PAN_KEYS = { 0, WXK_ALT, WXK_CONTROL, WXK_SHIFT };


// A value that is not in the array leaves the current selection as it is.
void selectDragValue( wxChoice* aChoice, const std::array<int, 3>& aValues, int aValue )
{
    for( size_t i = 0; i < aValues.size(); ++i )
    {
        if( aValues[i] == aValue )
            aChoice->SetSelection( static_cast<int>( i ) );
    }
}


// With no selection wxChoice returns -1, which fails the range test, so the stored field keeps its
// old value instead of being indexed out of bounds.
void storeDragValue( const wxChoice* aChoice, const std::array<int, 3>& aValues, int& aField )
{
    int selection = aChoice->GetSelection();

    if( selection >= 0 && selection < static_cast<int>( aValues.size() ) )
        aField = aValues[selection];
}
} // namespace


PANEL_MOUSE_SETTINGS::PANEL_MOUSE_SETTINGS( wxWindow* aParent ) :
        PANEL_MOUSE_SETTINGS_BASE( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL,
                                   wxEmptyString )
{
    m_currentScrollMod = {};

    m_scrollWarning->SetBitmap( QoBitmapBundle( BITMAPS::small_warning ) );
    m_scrollWarning->Hide();

    // The manual speed slider is usable only while automatic speed is off. This covers clicks by
    // the user; SetValue() sends no event, so loadSettings sets the slider's state itself.
    m_checkAutoZoomSpeed->Bind( wxEVT_CHECKBOX,
                                [this]( wxCommandEvent& aEvent )
                                {
                                    m_zoomSpeed->Enable( !m_checkAutoZoomSpeed->GetValue() );
                                } );
}


bool PANEL_MOUSE_SETTINGS::TransferDataToWindow()
{
    if( const COMMON_SETTINGS* settings = Pgm().GetCommonSettings() )
        loadSettings( *settings );

    return true;
}


bool PANEL_MOUSE_SETTINGS::TransferDataFromWindow()
{
    COMMON_SETTINGS* settings = Pgm().GetCommonSettings();

    // Read from the buttons again, so the check below judges what is on screen.
    m_currentScrollMod = readScrollModifiers();

    // Validation comes before the first assignment to the settings, so a refused page leaves them
    // wholly unchanged.
    if( !isScrollSetValid( m_currentScrollMod ) )
    {
        if( PAGED_DIALOG* dialog = PAGED_DIALOG::GetDialog( this ) )
            dialog->ReportPageError( _( "Only one action can be assigned to each vertical scroll setting" ), this );

        return false;
    }

    // The clash check above still applies when there are no settings to write to.
    if( !settings )
        return true;

    storeDragValue( m_choiceLeftButtonDrag, LEFT_DRAG_VALUES, settings->m_DragLeft );
    storeDragValue( m_choiceMiddleButtonDrag, OTHER_DRAG_VALUES, settings->m_DragMiddle );
    storeDragValue( m_choiceRightButtonDrag, OTHER_DRAG_VALUES, settings->m_DragRight );

    int panKey = m_choicePanMoveKey->GetSelection();
    // Item 0 means no key, and a missing selection (-1) is stored the same way. Item 2, for
    // example, stores WXK_CONTROL.
    settings->m_MotionPanModifier = panKey > 0 && panKey < static_cast<int>( MOTION_PAN_KEYS.size() )
                                            ? MOTION_PAN_KEYS[panKey]
                                            : 0;

    settings->m_CenterOnZoom = m_checkZoomCenter->GetValue();
    settings->m_AutoPan = m_checkAutoPan->GetValue();
    settings->m_ZoomAcceleration = m_checkZoomAcceleration->GetValue();
    settings->m_ZoomSpeedAuto = m_checkAutoZoomSpeed->GetValue();
    settings->m_HorizontalPan = m_checkEnablePanH->GetValue();
    settings->m_ZoomSpeed = m_zoomSpeed->GetValue();
    settings->m_AutoPanSpeed = m_autoPanSpeed->GetValue();

    settings->m_ScrollModifierZoom = m_currentScrollMod.zoomModifier;
    settings->m_ScrollModifierPanH = m_currentScrollMod.panHModifier;
    settings->m_ScrollModifierPanV = m_currentScrollMod.panVModifier;
    // The reverse flags come straight from their check boxes, since readScrollModifiers fills in
    // only the three keys.
    settings->m_ReverseScrollZoom = m_checkZoomReverse->GetValue();
    settings->m_ReverseScrollPanH = m_checkPanHReverse->GetValue();

    return true;
}


void PANEL_MOUSE_SETTINGS::ResetPanel()
{
    // The defaults pass through the same loading path as real settings, but from a temporary
    // object, so nothing is stored until the page is accepted.
    COMMON_SETTINGS defaults;
    defaults.ResetToDefaults();
    loadSettings( defaults );
}


void PANEL_MOUSE_SETTINGS::loadSettings( const COMMON_SETTINGS& aSettings )
{
    m_checkZoomCenter->SetValue( aSettings.m_CenterOnZoom );
    m_checkAutoPan->SetValue( aSettings.m_AutoPan );
    m_checkZoomAcceleration->SetValue( aSettings.m_ZoomAcceleration );
    m_checkAutoZoomSpeed->SetValue( aSettings.m_ZoomSpeedAuto );
    m_checkEnablePanH->SetValue( aSettings.m_HorizontalPan );
    m_zoomSpeed->SetValue( aSettings.m_ZoomSpeed );
    m_autoPanSpeed->SetValue( aSettings.m_AutoPanSpeed );

    m_zoomSpeed->Enable( !aSettings.m_ZoomSpeedAuto );

    selectDragValue( m_choiceLeftButtonDrag, LEFT_DRAG_VALUES, aSettings.m_DragLeft );
    selectDragValue( m_choiceMiddleButtonDrag, OTHER_DRAG_VALUES, aSettings.m_DragMiddle );
    selectDragValue( m_choiceRightButtonDrag, OTHER_DRAG_VALUES, aSettings.m_DragRight );

    // Starts at the item for no key, so a stored modifier that matches none of the others is shown
    // as item 0.
    int panKey = 0;

    for( size_t i = 1; i < MOTION_PAN_KEYS.size(); ++i )
    {
        if( MOTION_PAN_KEYS[i] == aSettings.m_MotionPanModifier )
            panKey = static_cast<int>( i );
    }

    m_choicePanMoveKey->SetSelection( panKey );

    m_currentScrollMod.zoomModifier = aSettings.m_ScrollModifierZoom;
    m_currentScrollMod.panHModifier = aSettings.m_ScrollModifierPanH;
    m_currentScrollMod.panVModifier = aSettings.m_ScrollModifierPanV;
    m_currentScrollMod.reverseZoom = aSettings.m_ReverseScrollZoom;
    m_currentScrollMod.reversePanH = aSettings.m_ReverseScrollPanH;

    // The buttons must be set first, because updateScrollWarning reads them and not
    // m_currentScrollMod.
    showScrollModifiers();
    updateScrollWarning();
}


SCROLL_MODIFIER_SET PANEL_MOUSE_SETTINGS::readScrollModifiers()
{
    // The button for no modifier is not consulted: a row with neither Shift, Ctrl nor Alt set
    // yields 0.
    auto rowKey = []( wxRadioButton* aCtrl, wxRadioButton* aShift, wxRadioButton* aAlt ) -> int
    {
        if( aShift->GetValue() )
            return WXK_SHIFT;

        if( aCtrl->GetValue() )
            return WXK_CONTROL;

        if( aAlt->GetValue() )
            return WXK_ALT;

        return 0;
    };

    SCROLL_MODIFIER_SET set;
    set.zoomModifier = rowKey( m_rbZoomCtrl, m_rbZoomShift, m_rbZoomAlt );
    set.panHModifier = rowKey( m_rbPanHCtrl, m_rbPanHShift, m_rbPanHAlt );
    set.panVModifier = rowKey( m_rbPanVCtrl, m_rbPanVShift, m_rbPanVAlt );
    return set;
}


void PANEL_MOUSE_SETTINGS::showScrollModifiers()
{
    // Selects the button whose column holds the key; WXK_SHIFT, for instance, is at index 2 and
    // picks the third button. An unknown key leaves the row as it was. The array passed in must
    // follow the order of SCROLL_COLUMN_KEYS.
    auto showRow = []( int aKey, const std::array<wxRadioButton*, 4>& aRow )
    {
        for( size_t i = 0; i < SCROLL_COLUMN_KEYS.size(); ++i )
        {
            if( SCROLL_COLUMN_KEYS[i] == aKey )
                aRow[i]->SetValue( true );
        }
    };

    showRow( m_currentScrollMod.zoomModifier, { m_rbZoomNone, m_rbZoomCtrl, m_rbZoomShift, m_rbZoomAlt } );
    showRow( m_currentScrollMod.panHModifier, { m_rbPanHNone, m_rbPanHCtrl, m_rbPanHShift, m_rbPanHAlt } );
    showRow( m_currentScrollMod.panVModifier, { m_rbPanVNone, m_rbPanVCtrl, m_rbPanVShift, m_rbPanVAlt } );

    m_checkZoomReverse->SetValue( m_currentScrollMod.reverseZoom );
    m_checkPanHReverse->SetValue( m_currentScrollMod.reversePanH );
}


// Three pairwise comparisons cover the three rows. No modifier (0) counts like any key, so two
// rows without one also clash.
bool PANEL_MOUSE_SETTINGS::isScrollSetValid( const SCROLL_MODIFIER_SET& aSet )
{
    return aSet.zoomModifier != aSet.panHModifier && aSet.zoomModifier != aSet.panVModifier
           && aSet.panHModifier != aSet.panVModifier;
}


void PANEL_MOUSE_SETTINGS::onScrollModifierRadio( wxCommandEvent& aEvent )
{
    // One handler serves the whole grid and finds the clicked cell by comparing pointers; events
    // from other kinds of object are ignored.
    wxRadioButton* selected = dynamic_cast<wxRadioButton*>( aEvent.GetEventObject() );

    if( !selected )
        return;

    // Rows in the order in which they give way.
    const std::array<std::array<wxRadioButton*, 4>, 3> rows = { {
            { m_rbZoomNone, m_rbZoomCtrl, m_rbZoomShift, m_rbZoomAlt },
            { m_rbPanHNone, m_rbPanHCtrl, m_rbPanHShift, m_rbPanHAlt },
            { m_rbPanVNone, m_rbPanVCtrl, m_rbPanVShift, m_rbPanVAlt },
    } };

    int selectedRow = -1;
    int selectedColumn = -1;

    for( int row = 0; row < 3; ++row )
    {
        for( int column = 0; column < 4; ++column )
        {
            if( rows[row][column] == selected )
            {
                selectedRow = row;
                selectedColumn = column;
            }
        }
    }

    // Rows are moved only when a real key was chosen. Choosing no modifier while another row has
    // none leaves both in place, and the warning then shows the clash.
    if( selectedRow >= 0 && SCROLL_COLUMN_KEYS[selectedColumn] != 0 )
    {
        // Looks at the live buttons, so a row moved earlier in the loop below already counts in
        // its new column.
        auto columnTaken = [&]( int aColumn )
        {
            for( const auto& row : rows )
            {
                if( row[aColumn]->GetValue() )
                    return true;
            }

            return false;
        };

        // Say zoom has no key, horizontal pan Ctrl and vertical pan Shift, and the user picks Ctrl
        // for zoom. Horizontal pan is then in the chosen column; column 0 has just been vacated by
        // zoom, so horizontal pan moves there. Vertical pan is not in that column and stays.
        for( int row = 0; row < 3; ++row )
        {
            if( row == selectedRow || !rows[row][selectedColumn]->GetValue() )
                continue;

            // With three rows and four columns there is a free column for each displaced row. The
            // leftmost one wins.
            for( int candidate = 0; candidate < 4; ++candidate )
            {
                if( candidate != selectedColumn && !columnTaken( candidate ) )
                {
                    // SetValue() sends no event, so moving a row does not enter this handler
                    // again.
                    rows[row][candidate]->SetValue( true );
                    break;
                }
            }
        }
    }

    // Taken after the moves, so the stored set includes the displaced rows.
    m_currentScrollMod = readScrollModifiers();
    updateScrollWarning();
}


void PANEL_MOUSE_SETTINGS::onMousePresetButton( wxCommandEvent& aEvent )
{
    // Each preset gives the three rows different keys, so it passes isScrollSetValid. This one
    // also turns horizontal panning off, while the trackpad preset turns it on.
    applyScrollPreset( { 0, WXK_CONTROL, WXK_SHIFT, false, false }, false );
}


void PANEL_MOUSE_SETTINGS::onTrackpadPresetButton( wxCommandEvent& aEvent )
{
    applyScrollPreset( { WXK_CONTROL, WXK_SHIFT, 0, false, false }, true );
}


void PANEL_MOUSE_SETTINGS::applyScrollPreset( const SCROLL_MODIFIER_SET& aSet, bool aHorizontalPan )
{
    // The set must be in place before showScrollModifiers, which copies it to the buttons and to
    // both reverse check boxes. A preset therefore clears the reverse options too.
    m_currentScrollMod = aSet;
    showScrollModifiers();
    m_checkEnablePanH->SetValue( aHorizontalPan );
    updateScrollWarning();
}


void PANEL_MOUSE_SETTINGS::updateScrollWarning()
{
    m_scrollWarning->Show( !isScrollSetValid( readScrollModifiers() ) );
    // Showing or hiding the icon does not rearrange the panel by itself, so the sizers are run
    // again.
    Layout();
}
