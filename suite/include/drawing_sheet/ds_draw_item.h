#ifndef DS_DRAW_ITEM_H
#define DS_DRAW_ITEM_H

#include <map>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

class PAGE_INFO;
class PROJECT;
class TITLE_BLOCK;

namespace QOGFX
{
class RENDER_SETTINGS;
}

/// One drawn element of a page frame: a rectangle (empty text) or a text at a position, in mils.
struct DS_DRAW_ITEM
{
    wxRect   m_rect;
    wxString m_text;
};


/**
 * The page border and title block of one page, built from the page settings and title block and
 * printed on a device context. Positions are in mils and scaled by the scale given.
 */
class DS_DRAW_ITEM_LIST
{
public:
    DS_DRAW_ITEM_LIST() = default;

    void SetDefaultPenSize( int aPenSize ) { m_penSize = aPenSize; }
    void SetMilsToIUfactor( double aScale ) { m_milsToIu = aScale; }
    void SetPageNumber( const wxString& aPageNumber ) { m_pageNumber = aPageNumber; }
    void SetSheetCount( int aSheetCount ) { m_sheetCount = aSheetCount; }
    void SetFileName( const wxString& aFileName ) { m_fileName = aFileName; }
    void SetSheetName( const wxString& aSheetName ) { m_sheetName = aSheetName; }
    void SetSheetPath( const wxString& aSheetPath ) { m_sheetPath = aSheetPath; }
    void SetSheetLayer( const wxString& aSheetLayer ) { m_sheetLayer = aSheetLayer; }
    void SetIsFirstPage( bool aIsFirstPage ) { m_isFirstPage = aIsFirstPage; }
    void SetProperties( const std::map<wxString, wxString>* aProperties ) { m_properties = aProperties; }
    void SetProject( const PROJECT* aProject ) { m_project = aProject; }

    /// Replaces the items by the border of aPageInfo and the title block texts of aTitleBlock,
    /// with the page number, sheet count, sheet name and file name, and "${NAME}" of the
    /// property map resolved in the title.
    void BuildDrawItemsList( const PAGE_INFO& aPageInfo, const TITLE_BLOCK& aTitleBlock );

    /// Draws the items on the print device context of aSettings; nothing without one.
    void Print( const QOGFX::RENDER_SETTINGS* aSettings );

    const std::vector<DS_DRAW_ITEM>& GetItems() const { return m_items; }
    int                              GetDefaultPenSize() const { return m_penSize; }
    double                           GetMilsToIUfactor() const { return m_milsToIu; }
    bool                             IsFirstPage() const { return m_isFirstPage; }
    const wxString&                  GetSheetLayer() const { return m_sheetLayer; }
    const wxString&                  GetSheetPath() const { return m_sheetPath; }
    const PROJECT*                   GetProject() const { return m_project; }

private:
    std::vector<DS_DRAW_ITEM>            m_items;
    int                                  m_penSize = 1;
    double                               m_milsToIu = 1.0;
    wxString                             m_pageNumber;
    int                                  m_sheetCount = 1;
    wxString                             m_fileName;
    wxString                             m_sheetName;
    wxString                             m_sheetPath;
    wxString                             m_sheetLayer;
    bool                                 m_isFirstPage = true;
    const std::map<wxString, wxString>*  m_properties = nullptr;
    const PROJECT*                       m_project = nullptr;
};

#endif
