#pragma once
// A message sink that records what the dialogs would ask and answers from a script,
// installed for the lifetime of the object.

#include "MessageSink.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune_test {

class MessageRecorder : public TMessageSink {
public:
    MessageRecorder() { ZtSetMessageSink(this); }
    ~MessageRecorder() override { ZtSetMessageSink(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void ShowMessage(QWidget*, const QString& text) override
    {
        messages << text;
        if (onMessage)
            onMessage(text);
    }
    Answer AskYesNoCancel(QWidget*, const QString& text, const QString& title) override
    {
        questions << title + QStringLiteral(": ") + text;
        if (answers.empty())
            return Answer::Cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> SaveFileName(QWidget*, const TFileDialogSpec& request) override
    {
        saveDialogs.push_back(request);
        if (onFileDialog)
            onFileDialog();
        return Next();
    }
    std::optional<std::string> OpenFileName(QWidget*, const TFileDialogSpec& request) override
    {
        openDialogs.push_back(request);
        if (onFileDialog)
            onFileDialog();
        return Next();
    }

    QStringList messages;
    QStringList questions;
    std::deque<Answer> answers;  // Cancel once empty
    // Chosen file names in order; nullopt (or none left) is a cancelled dialog.
    std::deque<std::optional<std::string>> fileChoices;
    std::vector<TFileDialogSpec> saveDialogs;
    std::vector<TFileDialogSpec> openDialogs;
    std::function<void(const QString&)> onMessage;
    std::function<void()> onFileDialog;  // runs while the dialog is "open"

private:
    std::optional<std::string> Next()
    {
        if (fileChoices.empty())
            return std::nullopt;
        auto choice = fileChoices.front();
        fileChoices.pop_front();
        return choice;
    }
};

}  // namespace kestrune_test
