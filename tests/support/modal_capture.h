#ifndef TEST_MODAL_CAPTURE_H
#define TEST_MODAL_CAPTURE_H

#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

/// One modal message box that was about to be shown.
struct CAPTURED_MESSAGE
{
    wxString  message;
    wxString  extendedMessage;
    wxString  caption;
    long      style = 0;
    wxWindow* parent = nullptr;
    wxString  yesLabel;
    wxString  noLabel;
};

/// While alive, modal message boxes are recorded and answered with aMessageAnswer (wxID_OK unless
/// given) instead of shown; other modal dialogs are answered with wxID_CANCEL.
class MODAL_CAPTURE : public wxModalDialogHook
{
public:
    explicit MODAL_CAPTURE( int aMessageAnswer = wxID_OK ) :
            m_messageAnswer( aMessageAnswer )
    {
        Register();
    }

    ~MODAL_CAPTURE() override { Unregister(); }

    const std::vector<CAPTURED_MESSAGE>& Messages() const { return m_messages; }

protected:
    int Enter( wxDialog* aDialog ) override
    {
        if( wxMessageDialogBase* box = dynamic_cast<wxMessageDialogBase*>( aDialog ) )
        {
            m_messages.push_back( { box->GetMessage(), box->GetExtendedMessage(), box->GetCaption(),
                                    box->GetMessageDialogStyle(), aDialog->GetParent(), box->GetYesLabel(),
                                    box->GetNoLabel() } );
            return m_messageAnswer;
        }

        return wxID_CANCEL;
    }

    void Exit( wxDialog* ) override {}

private:
    int                           m_messageAnswer;
    std::vector<CAPTURED_MESSAGE> m_messages;
};

#endif
