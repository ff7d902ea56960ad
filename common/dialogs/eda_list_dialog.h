#ifndef EDA_LIST_DIALOG_H
#define EDA_LIST_DIALOG_H

#include <vector>

#include <wx/arrstr.h>

#include <dialog_shim.h>

class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

/// Whether aLeft sorts before aRight: case-insensitive, runs of digits compared as numbers.
bool NaturalLess( const wxString& aLeft, const wxString& aRight );


/// A modal chooser: a list of rows (one text per column) with a filter box above it.
class EDA_LIST_DIALOG : public DIALOG_SHIM
{
public:
    /// With aSortList the rows are sorted in natural order; aSelection preselects the row whose
    /// first column equals it.
    EDA_LIST_DIALOG( wxWindow* aParent, const wxString& aTitle, const wxArrayString& aItemHeaders,
                     const std::vector<wxArrayString>& aItemList, const wxString& aSelection = wxEmptyString,
                     bool aSortList = true );
    ~EDA_LIST_DIALOG() override;

    /// Puts aLabel above the list and hides the list's column header.
    void SetListLabel( const wxString& aLabel );

    void HideFilter();

    /// Text of the selected row in aColumn; empty when no row is selected.
    wxString GetTextSelection( int aColumn = 0 ) const;

    /// Selects the shown row aRow (tests and keyboard use).
    void SelectRow( long aRow );

    wxListCtrl* GetList() const { return m_listBox; }
    wxTextCtrl* GetFilter() const { return m_filterBox; }

private:
    void fillList();
    void onFilterChanged( wxCommandEvent& aEvent );
    void onItemActivated( wxListEvent& aEvent );

    wxStaticText*              m_listLabel;
    wxTextCtrl*                m_filterBox;
    wxListCtrl*                m_listBox;
    std::vector<wxArrayString> m_itemsList;
    wxString                   m_preselect;
};

#endif
