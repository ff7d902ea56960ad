#ifndef DS_DATA_MODEL_H
#define DS_DATA_MODEL_H

#include <string>
#include <vector>

#include <wx/string.h>

#include <math/vector2d.h>

class DS_DATA_ITEM;
class PAGE_INFO;

/// The drawing sheet: its items and the page area, margins and default sizes they use.
class DS_DATA_MODEL
{
public:
    DS_DATA_MODEL() = default;
    ~DS_DATA_MODEL();

    DS_DATA_MODEL( const DS_DATA_MODEL& ) = delete;
    DS_DATA_MODEL& operator=( const DS_DATA_MODEL& ) = delete;

    /// The alternate model while one is set, else the built-in one.
    static DS_DATA_MODEL& Instance();

    /// Installs a model owned by the caller; null returns to the built-in one.
    static void SetAlternateInstance( DS_DATA_MODEL* aModel );

    /// Internal units per millimetre and the corners of the drawable area of aPage.
    void SetupPageArea( const PAGE_INFO& aPage, double aMilsToIU );

    /// Deletes every item (and so its draw items).
    void ClearItems();

    /// The model owns aItem from now on.
    void AddItem( DS_DATA_ITEM* aItem );

    /// Takes every occurrence of aItem out, keeping the others' order; the caller owns it again.
    void RemoveItem( DS_DATA_ITEM* aItem );

    DS_DATA_ITEM* ItemAt( unsigned aIndex ) const;
    unsigned      GetCount() const { return static_cast<unsigned>( m_Items.size() ); }

    const std::vector<DS_DATA_ITEM*>& GetItems() const { return m_Items; }

    /// Reads a sheet file. An empty name loads the default sheet; a missing file loads the default
    /// sheet and fails. On any failure aMessage (when given) says why and the items stay as they were.
    bool LoadFromFile( const wxString& aFullFileName, wxString* aMessage = nullptr, bool aAppend = false );

    /// Reads a sheet held in memory; a text that fails to read leaves the items as they were.
    void LoadFromText( const char* aText, bool aAppend = false );

    void LoadDefaultSheet();
    void LoadEmptySheet();

    static std::string DefaultSheetText();
    static std::string EmptySheetText();

    double                     m_UnitsPerMm = 1000.0;
    VECTOR2D                   m_BottomRight;
    VECTOR2D                   m_TopLeft;
    double                     m_DefaultLineWidth = 0.0;
    VECTOR2D                   m_DefaultTextSize = VECTOR2D( 1.5, 1.5 );
    double                     m_DefaultTextThickness = 0.0;
    bool                       m_ShowSourceText = false;
    std::vector<DS_DATA_ITEM*> m_Items;
    bool                       m_AllowEmpty = false;
    int                        m_FormatVersion = 0;
    double                     m_LeftMargin = 10.0;
    double                     m_RightMargin = 10.0;
    double                     m_TopMargin = 10.0;
    double                     m_BottomMargin = 10.0;

private:
    /// Parses aText into a scratch copy of the setup and the items read, then takes them over
    /// (after the current items unless aAppend); throws and changes nothing on failure.
    void readText( const std::string& aText, const wxString& aSource, bool aAppend );
};

#endif
