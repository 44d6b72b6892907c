#include "zorvik/core/BashCompletion.h"

namespace zorvik {

namespace {

// A word in single quotes for the script: every byte as it is.
std::string Quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& word : words) {
        out += (out.empty() ? "" : " ") + Quoted(word);
    }
    return out;
}

// The words as further arguments of a call: each after a blank.
std::string Arguments(const std::vector<std::string>& words) {
    return words.empty() ? "" : " " + Joined(words);
}

// "zorvik-render" gives "_zorvik_render": a shell function's name.
std::string FunctionName(const std::string& program) {
    std::string name = "_";
    for (char c : program) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        name += plain ? c : '_';
    }
    return name;
}

// The helpers every script shares; each is named after the program, so that two scripts
// sourced in one shell do not replace each other's.
std::string Helpers(const std::string& f) {
    return
        // Files and folders starting with $1 whose lower-case name matches one of the globs
        // that follow (none: every file).
        f +
        "_files() {\n"
        "    local word=$1 name glob\n"
        "    shift\n"
        "    compopt -o filenames 2>/dev/null\n"
        "    while IFS= read -r name; do\n"
        "        if [[ -d $name || $# -eq 0 ]]; then\n"
        "            COMPREPLY+=(\"$name\")\n"
        "            continue\n"
        "        fi\n"
        "        for glob in \"$@\"; do\n"
        "            # shellcheck disable=SC2053 # the glob is a pattern\n"
        "            if [[ ${name,,} == $glob ]]; then\n"
        "                COMPREPLY+=(\"$name\")\n"
        "                break\n"
        "            fi\n"
        "        done\n"
        "    done < <(compgen -f -- \"$word\")\n"
        "}\n"
        "\n"
        // The words of $2... that start with $1, without case; a word with blanks is
        // offered quoted, as the shell must read it back.
        + f +
        "_words() {\n"
        "    local word=${1//\\\\/} choice\n"
        "    word=${word#[\\\"\\']}\n"
        "    shift\n"
        "    for choice in \"$@\"; do\n"
        "        if [[ ${choice,,} == \"${word,,}\"* ]]; then\n"
        "            COMPREPLY+=(\"$(printf '%q' \"$choice\")\")\n"
        "        fi\n"
        "    done\n"
        "}\n"
        "\n";
}

// The arm of the script's case for one option that takes a value: what completes its value.
std::string OptionCase(const std::string& f, const CompletedOption& option) {
    std::string script;
    std::string names;
    for (const std::string& name : option.names) {
        names += (names.empty() ? "" : "|") + Quoted(name);
    }
    script += "    " + names + ")\n";
    switch (option.value) {
        case CompletedOption::Value::Any:
            break;
        case CompletedOption::Value::File:
            script += "        " + f + "_files \"$cur\"" + Arguments(option.words) + "\n";
            break;
        case CompletedOption::Value::Words:
            script += "        " + f + "_words \"$cur\"" + Arguments(option.words) + "\n";
            break;
        case CompletedOption::Value::SystemNames:
            // The document as the shell would read it: quotes and backslashes off, a
            // leading ~/ for the home folder.
            script +=
                "        if [[ -n $document ]]; then\n"
                "            document=${document//\\\\/}\n"
                "            document=${document#[\\\"\\']}\n"
                "            document=${document%[\\\"\\']}\n"
                "            [[ $document == \"~/\"* ]] && document=$HOME/${document#\"~/\"}\n"
                "            local program=${COMP_WORDS[0]} line\n"
                "            [[ $program == \"~/\"* ]] && program=$HOME/${program#\"~/\"}\n"
                "            local -a names=()\n"
                "            while IFS= read -r line; do\n"
                "                names+=(\"$line\")\n"
                "            done < <(\"$program\" \"$document\" --list 2>/dev/null)\n"
                "            " +
                f +
                "_words \"$cur\" \"${names[@]}\"\n"
                "        fi\n";
            break;
        case CompletedOption::Value::None:
            break;
    }
    script += "        return\n        ;;\n";
    return script;
}

}  // namespace

std::string BashCompletionScript(const CompletionTable& table) {
    const std::string f = FunctionName(table.program);
    std::vector<std::string> all;
    std::vector<std::string> withValue;
    for (const CompletedOption& option : table.options) {
        for (const std::string& name : option.names) {
            all.push_back(name);
            if (option.value != CompletedOption::Value::None) {
                withValue.push_back(name);
            }
        }
    }
    std::string script = "# bash completion for " + table.program +
                         ", written by the build from its option table.\n\n" + Helpers(f);
    script += f + "() {\n";
    script +=
        "    local cur=${COMP_WORDS[COMP_CWORD]} i word option= value document=\n"
        "    local -a takes=(" +
        Joined(withValue) +
        ")\n"
        "    COMPREPLY=()\n"
        // The other words of the line: after "--" only documents; an option that takes a
        // value eats the next word; the first other word is the document --list reads. Only
        // a "--" before this word makes it a document.
        "    local only_documents= ends_options=\n"
        "    for ((i = 1; i < ${#COMP_WORDS[@]}; i++)); do\n"
        "        ((i == COMP_CWORD)) && { ends_options=$only_documents; continue; }\n"
        "        word=${COMP_WORDS[i]}\n"
        "        if [[ -n $only_documents || $word != -* || $word == - ]]; then\n"
        "            if [[ $word != = && ${COMP_WORDS[i-1]} != = ]]; then\n"
        "                [[ -z $document ]] && document=$word\n"
        "            fi\n"
        "        elif [[ $word == -- ]]; then\n"
        "            only_documents=1\n"
        "        elif [[ \" ${takes[*]} \" == *\" $word \"* && ${COMP_WORDS[i+1]} != = ]]; then\n"
        "            ((i++))\n"
        "        fi\n"
        "    done\n"
        "    only_documents=$ends_options\n"
        // bash splits "--size=8" into "--size", "=" and "8".
        "    local prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    if [[ -z $only_documents ]]; then\n"
        "        if [[ $cur == = && \" ${takes[*]} \" == *\" $prev \"* ]]; then\n"
        "            option=$prev\n"
        "            cur=\n"
        "        elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
        "            option=${COMP_WORDS[COMP_CWORD-2]}\n"
        "        elif [[ \" ${takes[*]} \" == *\" $prev \"* ]]; then\n"
        "            option=$prev\n"
        "        fi\n"
        "    fi\n"
        "    case $option in\n";
    for (const CompletedOption& option : table.options) {
        if (option.value != CompletedOption::Value::None) {
            script += OptionCase(f, option);
        }
    }
    script +=
        "    esac\n"
        "    if [[ -z $only_documents && $cur == -* ]]; then\n"
        "        " +
        f + "_words \"$cur\"" + Arguments(all) +
        "\n"
        "        return\n"
        "    fi\n"
        "    " +
        f + "_files \"$cur\"" + Arguments(table.documentGlobs) +
        "\n"
        "}\n"
        "complete -F " +
        f + " " + table.program + "\n";
    return script;
}

bool WriteBashCompletionScript(const CompletionTable& table, std::FILE* out) {
    const std::string script = BashCompletionScript(table);
    return std::fwrite(script.data(), 1, script.size(), out) == script.size() &&
           std::fflush(out) == 0;
}

}  // namespace zorvik
