#pragma once

#include <QList>
#include <QString>

#include <optional>

// A chat assistant's public chat page, opened from the "Open AI Website" menus.
struct AiProvider {
    QString name;
    QString url;
};

// In the order of the menus.
inline const QList<AiProvider> AI_PROVIDER_URLS = {
    {QStringLiteral("ChatGPT"), QStringLiteral("https://chatgpt.com/")},
    {QStringLiteral("Claude"), QStringLiteral("https://claude.ai/")},
    {QStringLiteral("Gemini"), QStringLiteral("https://gemini.google.com/")},
    {QStringLiteral("Grok"), QStringLiteral("https://grok.com/")},
    {QStringLiteral("OpenRouter"), QStringLiteral("https://openrouter.ai/chat")},
    {QStringLiteral("DeepSeek"), QStringLiteral("https://chat.deepseek.com/")},
    {QStringLiteral("Perplexity"), QStringLiteral("https://www.perplexity.ai/")},
    {QStringLiteral("Microsoft Copilot"), QStringLiteral("https://copilot.microsoft.com/")},
    {QStringLiteral("Mistral Le Chat"), QStringLiteral("https://chat.mistral.ai/")},
    {QStringLiteral("Qwen Chat"), QStringLiteral("https://chat.qwen.ai/")},
};

// The page of a provider named exactly so; absent for any other name.
std::optional<QString> ai_provider_url(const QString& name);

// A prepared request that wraps the code for an assistant.
struct AiPrompt {
    QString key; // the command's argument
    QString label;
    QString instruction;
};

inline const QList<AiPrompt> AI_PROMPTS = {
    {QStringLiteral("explain"), QStringLiteral("Copy Explain Prompt"),
     QStringLiteral("Explain this Python code clearly and identify what each main section does.")},
    {QStringLiteral("improve"), QStringLiteral("Copy Improve Prompt"),
     QStringLiteral("Improve this Python code. Keep the same purpose, fix obvious problems, and return clean "
                    "Python code.")},
    {QStringLiteral("bugs"), QStringLiteral("Copy Find Bugs Prompt"),
     QStringLiteral(
         "Review this Python code and list bugs, risks, missing error handling, and possible fixes.")},
    {QStringLiteral("comments"), QStringLiteral("Copy Add Comments Prompt"),
     QStringLiteral("Add useful comments to this Python code without changing its behaviour.")},
};

std::optional<AiPrompt> ai_prompt(const QString& key);

// The instruction, a blank line and the code trimmed at both ends inside a python fence.
QString ai_prompt_text(const QString& instruction, const QString& code);

// An assistant's answer as the editor takes it: a text that is one fenced block as a whole (tag
// "python" or "py" in any case, or none) gives its inside, trimmed, with one newline; anything else
// comes back exactly as it was.
QString clean_ai_code_from_clipboard(const QString& data);
