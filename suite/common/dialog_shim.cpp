#include <dialog_shim.h>


DIALOG_SHIM::DIALOG_SHIM( wxWindow* aParent, wxWindowID aId, const wxString& aTitle,
                          const wxPoint& aPos, const wxSize& aSize, long aStyle,
                          const wxString& aName ) :
        wxDialog( aParent, aId, aTitle, aPos, aSize, aStyle, aName )
{
}


DIALOG_SHIM::~DIALOG_SHIM() = default;


void DIALOG_SHIM::RegisterUnitBinder( UNIT_BINDER* aBinder, wxWindow* aControl )
{
    m_unitBinders[aControl] = aBinder;
}


UNIT_BINDER* DIALOG_SHIM::GetUnitBinder( wxWindow* aControl ) const
{
    auto it = m_unitBinders.find( aControl );
    return it == m_unitBinders.end() ? nullptr : it->second;
}
