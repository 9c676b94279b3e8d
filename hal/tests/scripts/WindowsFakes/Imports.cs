// The functions C# code imports from a DLL, found as the .NET Framework of Windows finds them, for
// the Add-Type stand-in (AddType.ps1; see Tokens.cs for how these files are compiled).
//
// With ExactSpelling false (C#'s default), .NET Framework looks for a function by more than its
// name: in the character set Ansi (the default) the name, then the name with "A"; in Unicode, and
// in Auto (Unicode on Windows), the name with "W", then the name. So CreateFile imported with
// CharSet.Unicode calls CreateFileW. .NET on Linux looks for the name only; the source Add-Type is
// given gets, for each such import, the EntryPoint that Windows' search finds in the stand-in
// library (the DLL found by Windows' rule, WindowsNames.FindLibrary), so that the code here calls
// what it calls on Windows, and fails where it fails there (a name found in neither spelling).
using System;
using System.Collections.Generic;
using System.Linq;
using System.Runtime.InteropServices;
using Microsoft.CodeAnalysis;
using Microsoft.CodeAnalysis.CSharp;
using Microsoft.CodeAnalysis.CSharp.Syntax;
using Microsoft.CodeAnalysis.Text;

namespace VelarinFakes
{
    public static class WindowsImports
    {
        private static readonly Dictionary<string, string> followed = new Dictionary<string, string>(StringComparer.Ordinal);

        // The source with each import of a function by a name its DLL exports only in another
        // spelling given that spelling's EntryPoint; the source itself when there is none.
        public static string Follow(string source)
        {
            lock (followed)
            {
                string done;
                if (!followed.TryGetValue(source, out done)) followed[source] = done = Rewrite(source);
                return done;
            }
        }

        // The last name of an attribute's or a value's expression (System.Runtime.InteropServices.CharSet.Unicode: Unicode).
        private static string LastName(ExpressionSyntax expression)
        {
            var member = expression as MemberAccessExpressionSyntax;
            if (member != null) return member.Name.Identifier.ValueText;
            var name = expression as SimpleNameSyntax;
            return name == null ? null : name.Identifier.ValueText;
        }

        private static string LastName(NameSyntax name)
        {
            var qualified = name as QualifiedNameSyntax;
            if (qualified != null) return qualified.Right.Identifier.ValueText;
            var alias = name as AliasQualifiedNameSyntax;
            if (alias != null) return alias.Name.Identifier.ValueText;
            return ((SimpleNameSyntax)name).Identifier.ValueText;
        }

        // A string the compiler knows: a literal, or a string constant of the source by its name.
        private static string Text(ExpressionSyntax expression, Dictionary<string, string> constants)
        {
            var literal = expression as LiteralExpressionSyntax;
            if (literal != null) return literal.IsKind(SyntaxKind.StringLiteralExpression) ? literal.Token.ValueText : null;
            string name = LastName(expression), value;
            return name != null && constants.TryGetValue(name, out value) ? value : null;
        }

        private static bool IsAttribute(AttributeSyntax attribute, string name)
        {
            string last = LastName(attribute.Name);
            return last == name || last == name + "Attribute";
        }

        private static string Rewrite(string source)
        {
            SyntaxNode root = CSharpSyntaxTree.ParseText(source).GetRoot();
            var constants = new Dictionary<string, string>(StringComparer.Ordinal);
            foreach (var field in root.DescendantNodes().OfType<FieldDeclarationSyntax>())
            {
                if (!field.Modifiers.Any(SyntaxKind.ConstKeyword)) continue;
                foreach (var variable in field.Declaration.Variables)
                {
                    var literal = variable.Initializer == null ? null : variable.Initializer.Value as LiteralExpressionSyntax;
                    if (literal != null && literal.IsKind(SyntaxKind.StringLiteralExpression)) constants[variable.Identifier.ValueText] = literal.Token.ValueText;
                }
            }
            // [module: DefaultCharSet(...)] sets the character set of the imports that give none.
            string defaultCharSet = "Ansi";
            foreach (var list in root.DescendantNodes().OfType<AttributeListSyntax>())
            {
                if (list.Target == null || list.Target.Identifier.ValueText != "module") continue;
                foreach (var attribute in list.Attributes)
                {
                    if (IsAttribute(attribute, "DefaultCharSet") && attribute.ArgumentList != null && attribute.ArgumentList.Arguments.Count == 1)
                        defaultCharSet = LastName(attribute.ArgumentList.Arguments[0].Expression) ?? defaultCharSet;
                }
            }
            var edits = new List<KeyValuePair<TextSpan, string>>();
            foreach (var method in root.DescendantNodes().OfType<MethodDeclarationSyntax>())
            {
                if (!method.Modifiers.Any(SyntaxKind.ExternKeyword)) continue;
                foreach (var list in method.AttributeLists)
                {
                    if (list.Target != null && list.Target.Identifier.ValueText != "method") continue;
                    foreach (var attribute in list.Attributes)
                    {
                        if (!IsAttribute(attribute, "DllImport") || attribute.ArgumentList == null) continue;
                        var edit = Follow(attribute, method.Identifier.ValueText, constants, defaultCharSet);
                        if (edit.HasValue) edits.Add(edit.Value);
                    }
                }
            }
            if (edits.Count == 0) return source;
            SourceText text = SourceText.From(source);
            return text.WithChanges(edits.Select(e => new TextChange(e.Key, e.Value))).ToString();
        }

        // The change an import needs, if any: its EntryPoint set to the spelling Windows finds.
        private static KeyValuePair<TextSpan, string>? Follow(AttributeSyntax attribute, string method, Dictionary<string, string> constants, string charSet)
        {
            string library = null, entryPoint = method;
            bool exact = false;
            AttributeArgumentSyntax entryArgument = null;
            foreach (var argument in attribute.ArgumentList.Arguments)
            {
                string named = argument.NameEquals == null ? null : argument.NameEquals.Name.Identifier.ValueText;
                if (named == null && library == null) library = Text(argument.Expression, constants);
                else if (named == "EntryPoint") { entryPoint = Text(argument.Expression, constants); entryArgument = argument; }
                else if (named == "CharSet") charSet = LastName(argument.Expression);
                else if (named == "ExactSpelling") exact = argument.Expression.IsKind(SyntaxKind.TrueLiteralExpression);
            }
            if (exact || library == null || entryPoint == null || entryPoint.StartsWith("#", StringComparison.Ordinal)) return null;
            string[] spellings;
            if (charSet == "Ansi" || charSet == "None") spellings = new[] { entryPoint, entryPoint + "A" };
            else if (charSet == "Unicode" || charSet == "Auto") spellings = new[] { entryPoint + "W", entryPoint };
            else return null;
            string file = WindowsNames.FindLibrary(library);
            IntPtr handle, export;
            if (file == null || !NativeLibrary.TryLoad(file, out handle)) return null;
            string found = spellings.FirstOrDefault(s => NativeLibrary.TryGetExport(handle, s, out export));
            if (found == null || found == entryPoint) return null;
            string value = SymbolDisplay.FormatLiteral(found, true);
            if (entryArgument != null) return new KeyValuePair<TextSpan, string>(entryArgument.Expression.Span, value);
            return new KeyValuePair<TextSpan, string>(new TextSpan(attribute.ArgumentList.CloseParenToken.SpanStart, 0), ", EntryPoint = " + value);
        }
    }
}
