#ifndef TEST_IMPORT_SWITCHBOARD_H
#define TEST_IMPORT_SWITCHBOARD_H

#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "../open/open_fixture.h"

/// One mail an editor received, and whether the file it names existed while it was handled.
struct IMPORT_MAIL
{
    int         frame;
    int         command;
    std::string payload;
    bool        fileExisted = false;

    bool operator==( const IMPORT_MAIL& aOther ) const
    {
        return frame == aOther.frame && command == aOther.command && payload == aOther.payload;
    }
};

std::ostream& operator<<( std::ostream& aStream, const IMPORT_MAIL& aMail );

/// The stand-in editors' switchboard of the import tests: the schematic and board editors are
/// frames that keep each mail. Types in m_missing give no frame, those in m_failing throw
/// IO_ERROR as a module that does not load.
class IMPORT_SWITCHBOARD : public TEST_SWITCHBOARD
{
public:
    ~IMPORT_SWITCHBOARD() override;

    wxWindow* Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent ) override;

    /// Destroys the editor frames made so far.
    void DestroyEditors();

    std::vector<IMPORT_MAIL> m_mails;
    std::function<void( const IMPORT_MAIL& )> m_onMail; ///< runs as an editor handles a mail
    std::set<FRAME_T>        m_missing;
    std::set<FRAME_T>        m_failing;
    std::vector<wxFrame*>    m_editors;
};

/// The path line of an import mail's payload.
std::string ImportMailPath( const std::string& aPayload );

/// "<type>\n<path>" followed by "\n<key>\n<value>" for each pair.
std::string ImportPayload( int aType, const wxString& aPath,
                           const std::vector<std::pair<std::string, wxString>>& aProperties = {} );

#endif
