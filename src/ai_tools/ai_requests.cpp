/*
 * Finds assistants' pages and prepared prompts by exact name in the header's tables, and puts code
 * into a Markdown fence or takes it out of one. The functions keep no state and leave the
 * clipboard itself to their callers.
 */
#include "ai_tools/ai_requests.h"

namespace {

const QString fence = QStringLiteral("```");

} // namespace

std::optional<QString> ai_provider_url(const QString& name) {
    for (const AiProvider& provider : AI_PROVIDER_URLS)
        if (provider.name == name) return provider.url;
    return std::nullopt;
}

std::optional<AiPrompt> ai_prompt(const QString& key) {
    for (const AiPrompt& prompt : AI_PROMPTS)
        if (prompt.key == key) return prompt;
    return std::nullopt;
}

QString ai_prompt_text(const QString& instruction, const QString& code) {
    return instruction + QStringLiteral("\n\n") + fence + QStringLiteral("python\n") + code.trimmed() +
           QLatin1Char('\n') + fence + QLatin1Char('\n');
}

QString clean_ai_code_from_clipboard(const QString& data) {
    const QString trimmed = data.trimmed();
    // Both fences must fit: "``````" is the shortest block.
    if (trimmed.size() < 2 * fence.size() || !trimmed.startsWith(fence) || !trimmed.endsWith(fence))
        return data;
    QString inside = trimmed.mid(fence.size(), trimmed.size() - 2 * fence.size());
    // "python" has to be tried before "py": the other way round, "python" would lose two letters
    // and leave "thon" in the code. The break keeps a second tag as code.
    for (const QLatin1String tag : {QLatin1String("python"), QLatin1String("py")}) {
        if (inside.startsWith(tag, Qt::CaseInsensitive)) {
            inside = inside.mid(tag.size());
            break;
        }
    }
    return inside.trimmed() + QLatin1Char('\n');
}
