/*
 * Checks that a list box and a text control count as focused input until each is given the marker
 * as its window name.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <qoui.h>

namespace
{
TEST( GuiQouiInputMarker, MarkedInputsDoNotCountAsFocusedInput )
{
    wxFrame* frame = new wxFrame( nullptr, wxID_ANY, wxS( "inputs" ) );

    wxListBox* list = new wxListBox( frame, wxID_ANY );
    wxTextCtrl* text = new wxTextCtrl( frame, wxID_ANY );

    EXPECT_TRUE( QOUI::IsInputControlFocused( list ) );
    EXPECT_TRUE( QOUI::IsInputControlFocused( text ) );

    list->SetName( QOUI::s_FocusStealableInputName );
    text->SetName( QOUI::s_FocusStealableInputName );

    EXPECT_FALSE( QOUI::IsInputControlFocused( list ) );
    EXPECT_FALSE( QOUI::IsInputControlFocused( text ) );
    // An empty marker would also match controls whose name is empty.
    EXPECT_FALSE( QOUI::s_FocusStealableInputName.empty() );

    // Destroying the frame takes both controls with it.
    frame->Destroy();
}
} // namespace
