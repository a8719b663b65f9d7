// Script templates: the "*.TPL" files of the program's "SCRIPTS" folder,
// offered by their descriptions in the template chooser (dialog 26379).
//
// A template's description is a comment: its first line when that starts
// with an apostrophe, else its third line when that does; the text after
// the apostrophe to the end of the line. Only the file's first 512 bytes
// are looked at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char kScriptTemplateFolder[] = "SCRIPTS";
constexpr size_t kTemplateDescriptionBytes = 512;

// The description of a template's first bytes ("" when it has none).
std::string TemplateDescription(const std::string &head);

struct ScriptTemplate {
    std::string path;
    std::string description; // the path when the file has none
};
// The templates of the folder, in the order the directory search gives.
std::vector<ScriptTemplate> ListScriptTemplates(const std::string &folder);

// The chooser over the message parent window: 1 on OK with the chosen
// file's whole text in *text (empty when it cannot be read), 2 on Cancel.
int32_t ChooseScriptTemplate(std::string *text);

// The chooser, then the chosen template's text (when it has one) into the
// script editor of module (a document's join), through the runtime
// instance's operation 95.
void RunScriptTemplateDialog(void *module);
