// What Windows PowerShell 5.1's ConvertTo-Json writes otherwise than PowerShell 7 (see Tokens.cs
// for how these files are compiled).
using System;
using System.Collections;
using System.Collections.Generic;
using System.Globalization;
using System.Management.Automation;
using System.Text;
using System.Text.RegularExpressions;

namespace VelarinFakes
{
    // What reaches ConvertTo-Json that Windows PowerShell 5.1 writes otherwise than PowerShell 7:
    // a wrapped .NET object (a string, a number, an array...) with members beyond its own, note
    // properties or the extended members of its type, which 5.1 writes as an object {"value":...}
    // with those members (an array that came through New-Object carries 5.1's extended Count); and
    // a date, which 5.1 writes as "\/Date(milliseconds)\/".
    public static class Json51
    {
        public static List<string> Check(object value, int depth)
        {
            var problems = new List<string>();
            Walk(value, depth, "", problems);
            return problems;
        }

        private static void Walk(object value, int depth, string where, List<string> problems)
        {
            if (value == null) return;
            var pso = value as PSObject;
            object baseObject = pso != null ? pso.BaseObject : value;
            string at = where.Length == 0 ? "the value" : where;
            if (pso != null && baseObject is PSCustomObject)
            {
                if (depth < 0) return;
                foreach (PSPropertyInfo p in pso.Properties)
                {
                    object v;
                    try { v = p.Value; } catch (GetValueException) { continue; }
                    Walk(v, depth - 1, where + "." + p.Name, problems);
                }
                return;
            }
            if (pso != null)
            {
                var extended = new List<string>();
                foreach (PSPropertyInfo p in pso.Properties)
                {
                    if (p.MemberType != PSMemberTypes.Property) extended.Add(p.Name);
                }
                if (baseObject is Array) extended.Add("Count");
                if (extended.Count > 0)
                {
                    problems.Add(string.Format(CultureInfo.InvariantCulture,
                        "{0}: a {1} carrying {2}, which Windows PowerShell 5.1 writes as an object {{\"value\":...}}",
                        at, baseObject.GetType().Name, string.Join(", ", extended)));
                }
            }
            if (baseObject is DateTime || baseObject is DateTimeOffset)
            {
                problems.Add(at + ": a date, which Windows PowerShell 5.1 writes as \"\\/Date(milliseconds)\\/\"");
                return;
            }
            if (baseObject is string || baseObject.GetType().IsPrimitive || baseObject.GetType().IsEnum || baseObject is decimal) return;
            if (depth < 0) return;
            var dictionary = baseObject as IDictionary;
            if (dictionary != null)
            {
                foreach (DictionaryEntry entry in dictionary) Walk(entry.Value, depth - 1, where + "." + entry.Key, problems);
                return;
            }
            var items = baseObject as IEnumerable;
            if (items != null)
            {
                int i = 0;
                foreach (object item in items) Walk(item, depth - 1, where + "[" + (i++).ToString(CultureInfo.InvariantCulture) + "]", problems);
            }
        }
    }
}
