/*
 * Builds a row of buttons once, in the constructor, by filling one horizontal sizer from left to
 * right, so the order of the calls there is the order on screen.
 */
#include <widgets/button_row_panel.h>

#include <wx/button.h>
#include <wx/sizer.h>

#include <qoui.h>


BUTTON_ROW_PANEL::BUTTON_ROW_PANEL( wxWindow* aParent, const std::vector<BUTTON_ROW_ITEM>& aLeftButtons,
                                    const std::vector<BUTTON_ROW_ITEM>& aRightButtons ) :
        wxPanel( aParent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE )
{
    m_sizer = new wxBoxSizer( wxHORIZONTAL );

    addButtonGroup( true, aLeftButtons );
    // With proportion 1 this spacer takes the spare width and pushes the two groups apart, so it
    // has to be added between them.
    m_sizer->Add( 0, 0, 1, wxEXPAND, QOUI::GetStdMargin() );
    addButtonGroup( false, aRightButtons );

    SetSizer( m_sizer );
    Layout();
}


void BUTTON_ROW_PANEL::addButtonGroup( bool aLeft, const std::vector<BUTTON_ROW_ITEM>& aButtons )
{
    for( size_t i = 0; i < aButtons.size(); ++i )
    {
        const BUTTON_ROW_ITEM& item = aButtons[i];
        wxButton*              button = new wxButton( this, item.m_id, item.m_label );

        // The outer ends of the row have no border.
        int flags = wxALL;

        if( aLeft && i == 0 )
            flags = wxRIGHT | wxTOP | wxBOTTOM;
        else if( !aLeft && i + 1 == aButtons.size() )
            flags = wxLEFT | wxTOP | wxBOTTOM;

        button->SetToolTip( item.m_tooltip );
        m_sizer->Add( button, 0, flags, QOUI::GetStdMargin() );
        // Bind() keeps its own copy of the callback, so the item lists need not outlive the
        // constructor.
        button->Bind( wxEVT_BUTTON, item.m_callback );
    }
}
