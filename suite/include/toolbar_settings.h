#ifndef TOOLBAR_SETTINGS_H
#define TOOLBAR_SETTINGS_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <json_settings.h>

/// Where a frame keeps a toolbar. Locations 0 and 1 hold vertical toolbars, 2 and 3 horizontal ones.
enum class TOOLBAR_LOC
{
    TOP_MAIN = 0,
    LEFT = 1,
    TOP_AUX = 2,
    RIGHT = 3
};

/// Kind of one toolbar item; the numbers are stored in the settings file.
enum class TOOLBAR_ITEM_TYPE
{
    TOOL = 0,
    TB_GROUP = 1,
    SPACER = 2,
    STRETCH_SPACER = 3,
    CONTROL = 4,
    SEPARATOR = 5
};

/// One item of a toolbar layout. Each kind reads only its own fields.
struct TOOLBAR_ITEM
{
    TOOLBAR_ITEM_TYPE         m_Type = TOOLBAR_ITEM_TYPE::TOOL;
    std::string               m_ControlName;
    std::string               m_ActionName;
    int                       m_Size = 0;
    wxString                  m_GroupName;
    std::vector<TOOLBAR_ITEM> m_GroupItems;

    bool operator==( const TOOLBAR_ITEM& aOther ) const = default;
};

class TOOLBAR_CONFIGURATION;

/// A handle on an item just appended, from which the next item of a run is appended.
class TOOLBAR_ITEM_REF
{
public:
    TOOLBAR_ITEM_REF( TOOLBAR_CONFIGURATION& aConfig, size_t aIndex ) :
            m_config( aConfig ),
            m_index( aIndex )
    {
    }

    /// Appends a tool item for the action named aActionName after the last item.
    TOOLBAR_ITEM_REF AppendAction( const std::string& aActionName );
    TOOLBAR_ITEM_REF AppendSeparator();
    TOOLBAR_ITEM_REF AppendSpacer( int aSize );
    TOOLBAR_ITEM_REF AppendStretchSpacer();

    TOOLBAR_ITEM& Item() const;

private:
    TOOLBAR_CONFIGURATION& m_config;
    size_t                 m_index;
};

/// An ordered list of toolbar items.
class TOOLBAR_CONFIGURATION
{
public:
    TOOLBAR_ITEM_REF AppendAction( const std::string& aActionName );
    TOOLBAR_ITEM_REF AppendSeparator();
    TOOLBAR_ITEM_REF AppendSpacer( int aSize );
    TOOLBAR_ITEM_REF AppendStretchSpacer();
    TOOLBAR_ITEM_REF AppendControl( const std::string& aControlName );
    TOOLBAR_ITEM_REF AppendGroup( const wxString& aName, const std::vector<std::string>& aActionNames );

    const std::vector<TOOLBAR_ITEM>& GetToolbarItems() const { return m_toolbarItems; }
    std::vector<TOOLBAR_ITEM>&       GetToolbarItems() { return m_toolbarItems; }

    bool operator==( const TOOLBAR_CONFIGURATION& aOther ) const = default;

private:
    TOOLBAR_ITEM_REF append( TOOLBAR_ITEM aItem );

    std::vector<TOOLBAR_ITEM> m_toolbarItems;
};

/// A frame's toolbar layouts, kept in a settings file of their own. A layout stored in the file
/// is used in place of the frame's default only when custom toolbars are allowed.
class TOOLBAR_SETTINGS : public JSON_SETTINGS
{
public:
    explicit TOOLBAR_SETTINGS( const wxString& aFilename );
    ~TOOLBAR_SETTINGS() override = default;

    /// The layout for aLocation: the stored one when aAllowCustom and one is stored, else the
    /// frame's default; none when the frame has no toolbar there.
    std::optional<TOOLBAR_CONFIGURATION> GetToolbarConfig( TOOLBAR_LOC aLocation, bool aAllowCustom );

    /// The frame's built-in layout for aLocation; none in the base.
    virtual std::optional<TOOLBAR_CONFIGURATION> DefaultToolbarConfiguration( TOOLBAR_LOC aLocation )
    {
        return std::nullopt;
    }

    /// Layouts read from the file (and written back to it), by location.
    std::map<TOOLBAR_LOC, TOOLBAR_CONFIGURATION> m_Toolbars;
};

#endif
