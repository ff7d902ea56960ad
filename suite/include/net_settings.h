#ifndef NET_SETTINGS_H
#define NET_SETTINGS_H

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

#include <eda_combined_matcher.h>

class NETCLASS;

/// A project's net classes: the default class, the named classes by name, and the ordered
/// pattern assignments that put nets into classes by name.
class NET_SETTINGS
{
public:
    NET_SETTINGS();
    ~NET_SETTINGS();

    const std::shared_ptr<NETCLASS>& GetDefaultNetclass() const { return m_defaultNetClass; }

    const std::map<wxString, std::shared_ptr<NETCLASS>>& GetNetclasses() const { return m_netClasses; }
    void SetNetclasses( const std::map<wxString, std::shared_ptr<NETCLASS>>& aClasses );
    void ClearNetclasses() { m_netClasses.clear(); }

    using PATTERN_ASSIGNMENT = std::pair<std::unique_ptr<EDA_COMBINED_MATCHER>, wxString>;

    const std::vector<PATTERN_ASSIGNMENT>& GetNetclassPatternAssignments() const { return m_patterns; }
    void ClearNetclassPatternAssignments() { m_patterns.clear(); }

    /// Adds an assignment of nets matching aPattern to class aClassName, after the others.
    void SetNetclassPatternAssignment( const wxString& aPattern, const wxString& aClassName );

    /// Forgets which class each net was found to belong to.
    void ClearAllCaches() { m_effectiveClasses.clear(); }

private:
    std::shared_ptr<NETCLASS>                    m_defaultNetClass;
    std::map<wxString, std::shared_ptr<NETCLASS>> m_netClasses;
    std::vector<PATTERN_ASSIGNMENT>               m_patterns;
    std::map<wxString, wxString>                  m_effectiveClasses;
};

#endif
