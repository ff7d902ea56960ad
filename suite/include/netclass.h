#ifndef NETCLASS_H
#define NETCLASS_H

#include <optional>

#include <wx/string.h>

#include <api/serializable.h>

/// The name of the class every net belongs to unless a pattern or a rule says otherwise.
#define NETCLASS_DEFAULT_NAME wxS( "Default" )

/// A net class: its name, priority and the widths and clearances it sets. Lengths are in
/// nanometres; an unset value leaves it to the default class.
class NETCLASS : public SERIALIZABLE
{
public:
    NETCLASS( const wxString& aName, bool aInitWithDefaults = true );

    const wxString& GetName() const { return m_name; }
    void            SetName( const wxString& aName ) { m_name = aName; }

    int  GetPriority() const { return m_priority; }
    void SetPriority( int aPriority ) { m_priority = aPriority; }

    const wxString& GetDescription() const { return m_description; }
    void            SetDescription( const wxString& aText ) { m_description = aText; }

    std::optional<int> m_Clearance;
    std::optional<int> m_TrackWidth;
    std::optional<int> m_ViaDiameter;
    std::optional<int> m_ViaDrill;
    std::optional<int> m_MicroViaDiameter;
    std::optional<int> m_MicroViaDrill;
    std::optional<int> m_DiffPairWidth;
    std::optional<int> m_DiffPairGap;
    std::optional<int> m_DiffPairViaGap;
    std::optional<int> m_WireWidth;
    std::optional<int> m_BusWidth;
    std::optional<int> m_LineStyle;
    wxString           m_BoardColor;     ///< "rgba(r, g, b, a)", empty for none
    wxString           m_SchematicColor; ///< likewise

    void Serialize( google::protobuf::Any& aContainer ) const override;
    bool Deserialize( const google::protobuf::Any& aContainer ) override;

private:
    wxString m_name;
    int      m_priority = 0;
    wxString m_description;
};

#endif
