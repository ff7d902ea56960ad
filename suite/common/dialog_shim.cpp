/*
 * Gives dialogs a common base: it links each to the nearest QOWAY at or above its parent, sets the
 * first focus after showing, and maps controls to their unit binders. finishDialogSettings works
 * from the sizer, so it belongs after the controls have been added.
 */
#include <dialog_shim.h>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

namespace
{
QOWAY* switchboardAbove( wxWindow* aWindow )
{
    for( wxWindow* window = aWindow; window; window = window->GetParent() )
    {
        // A holder that has no QOWAY is passed over and the climb goes on; null results if no
        // ancestor has one.
        if( QOWAY_HOLDER* holder = dynamic_cast<QOWAY_HOLDER*>( window ); holder && holder->HasQoway() )
            return &holder->Qoway();
    }

    return nullptr;
}
} // namespace


DIALOG_SHIM::DIALOG_SHIM( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                          const wxPoint& aPos, const wxSize& aSize, long aStyle,
                          const wxString& aName ) :
        wxDialog( aParent, aId, aTitle, aPos, aSize, aStyle, aName ),
        QOWAY_HOLDER( switchboardAbove( aParent ), QOWAY_HOLDER::DIALOG )
{
    Bind( wxEVT_SHOW,
          [this]( wxShowEvent& aEvent )
          {
              if( aEvent.IsShown() && m_initialFocusTarget )
              {
                  // The toolkit gives the first control the focus while showing; take it after.
                  CallAfter(
                          [this]
                          {
                              // Tested again because this runs later, when the target may have
                              // been cleared.
                              if( m_initialFocusTarget )
                                  m_initialFocusTarget->SetFocus();
                          } );
              }

              // Lets other handlers, the toolkit's own among them, see the event too.
              aEvent.Skip();
          } );
}


DIALOG_SHIM::~DIALOG_SHIM() = default;


void DIALOG_SHIM::RegisterUnitBinder( UNIT_BINDER* aBinder, wxWindow* aControl )
{
    // A second binder for the same control replaces the first.
    m_unitBinders[aControl] = aBinder;
}


UNIT_BINDER* DIALOG_SHIM::GetUnitBinder( wxWindow* aControl ) const
{
    auto it = m_unitBinders.find( aControl );
    return it == m_unitBinders.end() ? nullptr : it->second;
}


void DIALOG_SHIM::SetupStandardButtons( std::map<int, wxString> aLabels )
{
    for( const auto& [id, label] : aLabels )
    {
        // Ids with no window, or with one that isn't a wxButton, are skipped.
        if( wxButton* button = dynamic_cast<wxButton*>( FindWindow( id ) ) )
            button->SetLabel( label );
    }
}


void DIALOG_SHIM::SelectAllInTextCtrls( wxWindowList& aChildren )
{
    for( wxWindow* child : aChildren )
    {
        if( wxTextCtrl* text = dynamic_cast<wxTextCtrl*>( child ) )
            text->SelectAll();
        else
            SelectAllInTextCtrls( child->GetChildren() );
    }
}


void DIALOG_SHIM::finishDialogSettings()
{
    // Sized before centring, since the centred position depends on the final size.
    if( wxSizer* sizer = GetSizer() )
        sizer->SetSizeHints( this );

    Centre();
}
