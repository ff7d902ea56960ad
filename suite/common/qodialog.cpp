/*
 * Shows message boxes that can remember their answer. Once DoNotShowCheckbox has given a dialog a
 * key, ShowModal looks that key up in a map shared by the whole process and returns the stored
 * answer without opening anything; otherwise it shows the box and stores the answer if the box was
 * ticked. The map lives in memory, so answers last until they are cleared or the program ends.
 */
#include <qodialog.h>

#include <map>
#include <mutex>

#include <wx/intl.h>

namespace
{
std::mutex                  g_answersMutex;
// Button id by dialog key; g_answersMutex is held for each access.
std::map<wxString, int>     g_answers;
} // namespace


QODIALOG::QODIALOG( wxWindow* aParent, const wxString& aMessage, const wxString& aCaption, long aStyle ) :
        wxRichMessageDialog( aParent, aMessage, aCaption, aStyle )
{
}


QODIALOG::QODIALOG( wxWindow* aParent, const wxString& aMessage, KD_TYPE aType, const wxString& aCaption ) :
        wxRichMessageDialog( aParent, aMessage, aCaption.IsEmpty() ? KindCaption( aType ) : aCaption,
                             styleOf( aType ) )
{
}


QODIALOG::~QODIALOG() = default;


long QODIALOG::styleOf( KD_TYPE aType )
{
    switch( aType )
    {
    case KD_INFO:     return wxOK | wxICON_INFORMATION;
    case KD_QUESTION: return wxOK | wxICON_QUESTION;
    case KD_WARNING:  return wxOK | wxICON_WARNING;
    case KD_ERROR:    return wxOK | wxICON_ERROR;
    case KD_NONE:
    default:          return wxOK;
    }
}


wxString QODIALOG::KindCaption( KD_TYPE aType )
{
    switch( aType )
    {
    case KD_INFO:     return _( "Message" );
    case KD_QUESTION: return _( "Question" );
    case KD_WARNING:  return _( "Warning" );
    case KD_ERROR:    return _( "Error" );
    case KD_NONE:
    default:          return wxEmptyString;
    }
}


void QODIALOG::DoNotShowCheckbox( const wxString& aKey )
{
    // With an empty key ShowModal neither looks up nor stores an answer.
    m_key = aKey;
    ShowCheckBox( _( "Do not show again" ) );
}


bool QODIALOG::DoNotShowAgain() const
{
    return IsCheckBoxChecked();
}


int QODIALOG::ShowModal()
{
    if( !m_key.IsEmpty() )
    {
        // The lock ends with this block, before the dialog opens: a second dialog run from the
        // modal loop would otherwise block on it.
        std::lock_guard<std::mutex> lock( g_answersMutex );

        if( auto it = g_answers.find( m_key ); it != g_answers.end() )
            return it->second;
    }

    int answer = wxRichMessageDialog::ShowModal();

    // A cancelled question is asked again next time.
    if( !m_key.IsEmpty() && DoNotShowAgain() && answer != wxID_CANCEL )
    {
        std::lock_guard<std::mutex> lock( g_answersMutex );
        g_answers[m_key] = answer;
    }

    return answer;
}


void QODIALOG::ClearDoNotShowAgainDialogs()
{
    std::lock_guard<std::mutex> lock( g_answersMutex );
    g_answers.clear();
}
