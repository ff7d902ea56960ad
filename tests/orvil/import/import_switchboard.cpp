/*
 * Stands in for the schematic and board editors in import tests. Player hands out frames that log
 * each mail they receive into the switchboard's m_mails and then call m_onMail. The payload
 * helpers build and split the newline-separated text those mails carry. The frames keep a
 * reference to the switchboard, so its destructor deletes them before its own members go away.
 */
#include "import_switchboard.h"

#include <ostream>

#include <wx/filename.h>

#include <io_error.h>
#include <mail_type.h>

namespace
{
class IMPORT_RECORDING_EDITOR : public wxFrame
{
public:
    IMPORT_RECORDING_EDITOR( FRAME_T aType, IMPORT_SWITCHBOARD& aBoard ) :
            wxFrame( nullptr, wxID_ANY, wxS( "editor" ), wxDefaultPosition, wxSize( 200, 150 ) ),
            m_type( aType ),
            m_board( aBoard )
    {
        Bind( EDA_QOWAY_MAIL_RECEIVED, &IMPORT_RECORDING_EDITOR::onMail, this );
    }

private:
    void onMail( QOWAY_MAIL_EVENT& aEvent )
    {
        const std::string& payload = aEvent.GetPayload();
        bool               existed = true;

        if( aEvent.Command() == MAIL_IMPORT_FILE )
        {
            std::string path = ImportMailPath( payload );
            // A payload without a path counts as existing, so only a named file that is absent
            // clears the flag.
            existed = path.empty() || wxFileName::FileExists( wxString::FromUTF8( path ) );
        }

        m_board.m_mails.push_back(
                { static_cast<int>( m_type ), static_cast<int>( aEvent.Command() ), payload, existed } );

        // The mail is stored first, so the hook finds it in m_mails as well as in its argument.
        if( m_board.m_onMail )
            m_board.m_onMail( m_board.m_mails.back() );
    }

    FRAME_T             m_type;
    IMPORT_SWITCHBOARD& m_board;
};
} // namespace


std::ostream& operator<<( std::ostream& aStream, const IMPORT_MAIL& aMail )
{
    return aStream << "{frame " << aMail.frame << ", mail " << aMail.command << ", \"" << aMail.payload << "\"}";
}


IMPORT_SWITCHBOARD::~IMPORT_SWITCHBOARD()
{
    DestroyEditors();
}


wxWindow* IMPORT_SWITCHBOARD::Player( FRAME_T aFrameType, bool aDoCreate, wxTopLevelWindow* aParent )
{
    // Both sets are checked before the lookup, so adding a type takes effect even while its editor
    // lives. A type in both sets throws.
    if( m_failing.count( aFrameType ) )
        throw IO_ERROR( wxString::Format( wxS( "module of frame %d is missing" ), (int) aFrameType ) );

    if( m_missing.count( aFrameType ) )
        return nullptr;

    if( wxWindow* live = findLivePlayer( aFrameType ) )
        return live;

    if( !aDoCreate || ( aFrameType != FRAME_SCH && aFrameType != FRAME_PCB_EDITOR ) )
        return nullptr;

    auto* editor = new IMPORT_RECORDING_EDITOR( aFrameType, *this );
    m_editors.push_back( editor );
    RegisterPlayer( aFrameType, editor );
    return editor;
}


void IMPORT_SWITCHBOARD::DestroyEditors()
{
    // Deletes at once, where Destroy() would leave a top-level window for a later idle event.
    for( wxFrame* editor : m_editors )
        delete editor;

    m_editors.clear();
    RegisterPlayer( FRAME_SCH, nullptr );
    RegisterPlayer( FRAME_PCB_EDITOR, nullptr );
}


std::string ImportMailPath( const std::string& aPayload )
{
    size_t start = aPayload.find( '\n' );

    if( start == std::string::npos )
        return std::string();

    size_t end = aPayload.find( '\n', start + 1 );
    // For "7\n/a/b\nkey\nv", start is 1 and end is 6, so substr( 2, 4 ) gives "/a/b". Without a
    // second line break the rest of the payload is the path.
    return aPayload.substr( start + 1, end == std::string::npos ? std::string::npos : end - start - 1 );
}


std::string ImportPayload( int aType, const wxString& aPath,
                           const std::vector<std::pair<std::string, wxString>>& aProperties )
{
    std::string payload = std::to_string( aType ) + "\n" + aPath.utf8_string();

    for( const auto& [key, value] : aProperties )
        payload += "\n" + key + "\n" + value.utf8_string();

    return payload;
}
