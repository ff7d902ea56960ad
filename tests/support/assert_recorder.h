#ifndef TEST_ASSERT_RECORDER_H
#define TEST_ASSERT_RECORDER_H

#include <vector>

#include <wx/string.h>

/// One toolkit assertion as the handler saw it.
struct ASSERT_RECORD
{
    wxString file;
    int      line = 0;
    wxString function;
    wxString condition;
    wxString message;
};

/// While alive, toolkit assertions are recorded instead of failing the running test.
/// Recorders nest; the innermost one receives the assertions.
class ASSERT_RECORDER
{
public:
    ASSERT_RECORDER();
    ~ASSERT_RECORDER();

    ASSERT_RECORDER( const ASSERT_RECORDER& ) = delete;
    ASSERT_RECORDER& operator=( const ASSERT_RECORDER& ) = delete;

    const std::vector<ASSERT_RECORD>& Records() const { return m_records; }
    size_t                            Count() const { return m_records.size(); }
    void                              Clear() { m_records.clear(); }

    /// True when an assertion was recorded whose function equals aFunction (when given), whose
    /// condition equals aCondition (when given) and whose message contains aMessagePart.
    bool Has( const wxString& aFunction, const wxString& aCondition = wxEmptyString,
              const wxString& aMessagePart = wxEmptyString ) const;

    /// All records as text, for failure messages.
    wxString Describe() const;

    void Add( const ASSERT_RECORD& aRecord ) { m_records.push_back( aRecord ); }

private:
    std::vector<ASSERT_RECORD> m_records;
};

/// Installs the test assertion handler: assertions fail the running test unless a recorder lives.
void InstallTestAssertHandler();

#endif
