#ifndef EDA_LIST_DIALOG_H
#define EDA_LIST_DIALOG_H

#include <map>
#include <vector>

#include <wx/arrstr.h>

#include <dialogs/eda_list_dialog_base.h>

class wxCheckBox;

/// Whether aLeft sorts before aRight: case-insensitive, runs of digits compared as numbers.
bool NaturalLess( const wxString& aLeft, const wxString& aRight );


/// A modal chooser: a table of one or two columns with a filter entry that narrows the rows by
/// their first text, optional extra check boxes, OK and Cancel.
class EDA_LIST_DIALOG : public EDA_LIST_DIALOG_BASE
{
public:
    /// With aSortList the rows are sorted in natural order; aSelection preselects the first row
    /// whose first text equals it.
    EDA_LIST_DIALOG( wxWindow* aParent, const wxString& aTitle, const wxArrayString& aItemHeaders,
                     const std::vector<wxArrayString>& aItemList, const wxString& aSelection = wxEmptyString,
                     bool aSortList = true );

    /// A chooser without columns or rows yet.
    EDA_LIST_DIALOG( wxWindow* aParent, const wxString& aTitle, bool aSortList = true );

    ~EDA_LIST_DIALOG() override;

    /// Puts aLabel above the list and hides the list's column header.
    void SetListLabel( const wxString& aLabel );

    void SetOkButtonLabel( const wxString& aLabel );

    void HideFilter();

    /// Text of the selected row in aColumn, without a leading "☆ "; empty when no row is selected.
    wxString GetTextSelection( int aColumn = 0 ) const;

    /// Index of the first selected row, or -1.
    long GetSelectedRow() const;

    /// Adds a check box under the filter, showing *aValue; storeCheckboxValues writes it back.
    void AddExtraCheckbox( const wxString& aLabel, bool* aValue );

    /// Writes each extra check box's state into its flag.
    void storeCheckboxValues();

    /// Inserts aItemList from row aPosition on. The rows' first texts must outlive their rows.
    void InsertItems( const std::vector<wxArrayString>& aItemList, int aPosition = 0 );

    bool Show( bool aShow = true ) override;

    /// Selects the shown row aRow (tests and keyboard use).
    void SelectRow( long aRow );

    wxListCtrl* GetList() const { return m_listBox; }
    wxTextCtrl* GetFilter() const { return m_filterEntry; }

protected:
    void onWindowResized( wxSizeEvent& aEvent ) override;
    void onRowActivated( wxListEvent& aEvent ) override;
    void onFilterChanged( wxCommandEvent& aEvent ) override;

private:
    void populate( const wxArrayString& aItemHeaders, const std::vector<wxArrayString>& aItemList,
                   const wxString& aSelection );
    void appendRow( const wxArrayString& aRow );
    void sortRows();
    void fitColumns();

    std::vector<wxArrayString>      m_rows;
    bool                            m_sortRows;
    std::map<wxCheckBox*, bool*>    m_checkboxTargets;
};

#endif
