#ifndef COLOR_SETTINGS_H
#define COLOR_SETTINGS_H

#include <map>

#include <color4d.h>
#include <json_settings.h>

/// A colour theme: its name and a colour per layer number. Kept in "colors/<name>.json" in the
/// settings folder.
class COLOR_SETTINGS : public JSON_SETTINGS
{
public:
    explicit COLOR_SETTINGS( const wxString& aName );

    const wxString& GetName() const { return m_displayName; }

    /// The colour of aLayer; UNSPECIFIED for a layer the theme does not colour.
    COLOR4D GetColor( int aLayer ) const;
    void    SetColor( int aLayer, const COLOR4D& aColor ) { m_colors[aLayer] = aColor; }

private:
    wxString               m_displayName;
    std::map<int, COLOR4D> m_colors;
};

#endif
