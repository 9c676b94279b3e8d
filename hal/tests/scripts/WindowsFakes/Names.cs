// Names as Windows compares them, for every stand-in (see Tokens.cs for how these files are
// compiled): one rule, so that no stand-in is stricter or looser than Windows about the case of a
// name.
//
// Windows matches without regard to case (each letter compared in upper case, whatever the
// culture) the names of files, folders and devices, DLLs, registry keys and values, WMI
// namespaces, classes, properties, methods and their parameters, event logs and providers,
// environment variables, and PowerShell's commands and parameters (which PowerShell itself
// compares so here too). It matches exactly what the stand-ins here leave to exact comparison:
// the names of an event's XML in an XPath query, a DLL's exported functions (GetProcAddress), and
// the .NET names of C# code.
using System;
using System.Collections;
using System.IO;
using System.Management.Automation;
using System.Reflection;
using System.Runtime.InteropServices;

namespace VelarinFakes
{
    public static class WindowsNames
    {
        public static readonly StringComparer Comparer = StringComparer.OrdinalIgnoreCase;

        public static bool Same(string a, string b)
        {
            return string.Equals(a, b, StringComparison.OrdinalIgnoreCase);
        }

        // The name of a list that is the same as name, spelt as the list spells it (as Windows
        // gives a name back in its own spelling); null when none is.
        public static string Find(IEnumerable names, string name)
        {
            if (names == null || name == null) return null;
            foreach (object n in names)
            {
                string s = n as string;
                if (s != null && Same(s, name)) return s;
            }
            return null;
        }

        // A path of the file system here as Windows finds it: '\\' and '/' both separate its names,
        // and each name is matched without regard to case, in the folder that holds it. The path as
        // written when it exists so, or when a name matches nothing (the caller then fails as Windows
        // would).
        public static string ResolveFile(string path)
        {
            if (string.IsNullOrEmpty(path) || File.Exists(path) || Directory.Exists(path) || !Path.IsPathRooted(path)) return path;
            string[] names = path.Split('/', '\\');
            string found = names[0].Length == 0 ? "/" : names[0];
            for (int i = 1; i < names.Length; i++)
            {
                if (names[i].Length == 0) continue;
                string exact = Path.Combine(found, names[i]);
                if (File.Exists(exact) || Directory.Exists(exact)) { found = exact; continue; }
                string match = null;
                try
                {
                    foreach (string entry in Directory.EnumerateFileSystemEntries(found))
                    {
                        if (Same(Path.GetFileName(entry), names[i])) { match = entry; break; }
                    }
                }
                catch (IOException) { }
                catch (UnauthorizedAccessException) { }
                if (match == null) return path;
                found = match;
            }
            return found;
        }

        // PowerShell's lookup of a command handed to a script block for a name that is a path, from
        // the root or from the current location ("/", ".\\", "..\\", "./" or "../" first); at once
        // for any other, since PowerShell asks before every command it runs.
        public static EventHandler<CommandLookupEventArgs> PathLookup(ScriptBlock lookup)
        {
            return (sender, e) =>
            {
                string name = e.CommandName;
                bool path = name.StartsWith("/", StringComparison.Ordinal) || name.StartsWith("./", StringComparison.Ordinal) ||
                            name.StartsWith(".\\", StringComparison.Ordinal) || name.StartsWith("../", StringComparison.Ordinal) ||
                            name.StartsWith("..\\", StringComparison.Ordinal);
                if (path) lookup.Invoke(name, e);
            };
        }

        // A text with each %name% of a variable of the environment replaced by its value, as
        // ExpandEnvironmentStrings does (and RegistryKey.GetValue with it): the name compared without
        // regard to case; a name that is no variable left as written, its closing % free to open the
        // next one.
        public static string ExpandEnvironment(string text, IDictionary variables)
        {
            var expanded = new System.Text.StringBuilder();
            int at = 0;
            while (at < text.Length)
            {
                int open = text.IndexOf('%', at);
                int close = open < 0 ? -1 : text.IndexOf('%', open + 1);
                if (close < 0) { expanded.Append(text, at, text.Length - at); break; }
                expanded.Append(text, at, open - at);
                string name = text.Substring(open + 1, close - open - 1);
                string found = name.Length == 0 ? null : Find(variables.Keys, name);
                if (found != null)
                {
                    expanded.Append(System.Convert.ToString(variables[found], System.Globalization.CultureInfo.InvariantCulture));
                    at = close + 1;
                }
                else
                {
                    expanded.Append('%').Append(name);
                    at = close;
                }
            }
            return expanded.ToString();
        }

        // The C# code that a script compiles (Add-Type loads it from memory) imports its functions from
        // the stand-in libraries here as Windows' loader finds a DLL: a name without an extension gets
        // ".dll" (unless it ends with a dot, which Windows then removes), and the file is matched
        // without regard to case, in the folders of LD_LIBRARY_PATH. A name found nowhere is left to
        // .NET, which fails to load it as Windows fails.
        public static void FollowLibraryNames(Assembly assembly)
        {
            if (assembly.IsDynamic || assembly.Location.Length != 0) return;
            try { NativeLibrary.SetDllImportResolver(assembly, ResolveLibrary); }
            catch (InvalidOperationException) { }
        }

        private static IntPtr ResolveLibrary(string name, Assembly assembly, DllImportSearchPath? searchPath)
        {
            string file = FindLibrary(name);
            return file == null ? IntPtr.Zero : NativeLibrary.Load(file);
        }

        // The stand-in library file of a DLL's name by that rule, or null.
        public static string FindLibrary(string name)
        {
            if (name.IndexOfAny(new[] { '/', '\\' }) >= 0) return null;
            string file = name.EndsWith(".", StringComparison.Ordinal) ? name.TrimEnd('.')
                        : Path.GetExtension(name).Length == 0 ? name + ".dll" : name;
            string folders = Environment.GetEnvironmentVariable("LD_LIBRARY_PATH") ?? "";
            foreach (string folder in folders.Split(':'))
            {
                if (folder.Length == 0 || !Directory.Exists(folder)) continue;
                foreach (string entry in Directory.EnumerateFiles(folder))
                {
                    if (Same(Path.GetFileName(entry), file)) return entry;
                }
            }
            return null;
        }
    }
}
