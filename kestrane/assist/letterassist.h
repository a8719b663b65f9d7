// The form-letter assistant: its controller (ALetterAssistant), which makes
// a form-letter view holding one text object (the inside address, the
// salutation and the text block, with field markers), and its dialog
// (ALetterAssistantDialog, template 32669): the address page (the address
// layout and the fields placed into its slots) and the salutation and text
// page, chosen in list 304.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kestrane/assist/letterparts.h"
#include "kestrane/assist/mailassist.h"
#include "kestrane/assist/mailres.h"
#include "kestrane/dialogs/dialog_classes.h"

class ALetterAssistant : public AAssistant {
  public:
    explicit ALetterAssistant(AJoin *join);
    ALetterAssistant(const ALetterAssistant &other) = default;
    std::unique_ptr<AAssistant> Clone() const override;
    // Makes the letter view and makes it current; its handle, 0 when it
    // could not be made.
    int32_t CreateView() override;
    // The whole letter as its parts write it.
    LetterText ComposeLetter();
    // The envelope view: a landscape No. 10 envelope named after the letter
    // holding the letter's address block; its handle, 0 when not made.
    int32_t CreateEnvelopeView();

    // The address layout chosen, with the fields placed in its slots.
    std::optional<AMailAssistantRes> address;
    std::string salutation;
    int32_t firstField = kLetterNoField;
    int32_t secondField = kLetterNoField;
    std::string closing;
    std::string body;
    bool envelope = false;
};

// The salutation and text page: the salutation text, its field, the
// closing text and the letter's text block.
class ALetterTextPage : public ASubDialog {
  public:
    ALetterTextPage(AMailAssistantDialog *owner, uint16_t templateId);
    BOOL OnInitDialog() override;
    // The field list of the salutation: "(none)" and the join's fields.
    void FillFields();
    // The field chosen, kLetterNoField for none.
    int32_t ChosenField() const;
    std::string ControlText(int id) const;

    AMailAssistantDialog *owner;
};

class ALetterAssistantDialog : public AMailAssistantDialog {
  public:
    ALetterAssistantDialog(AAssistant *controller, AJoin *join, HWND owner);
    ~ALetterAssistantDialog() override;

    BOOL OnInitDialog() override;
    // Done: the name must be new; the controller gets the address, the
    // salutation, the text and the main table.
    void OnOK() override;
    int32_t Exchange(int32_t direction) override;
    void ShowPage() override;

    ALetterAssistant *letter;
    ALetterTextPage *text = nullptr;
};

INT_PTR CALLBACK LetterAssistantDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
