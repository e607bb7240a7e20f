PROGRAM Words;
{ braces comment
  over two lines }
VAR
  Count, I: Integer; (* parenthesis comment *)
  S: REAL;
BEGIN
  count := 0; // line comment
  FOR i := 1 TO 5 DO Count := COUNT + I;
  WriteLn('Count = ', count);
  S := count / 2;
  WRITELN(s:0:1);
  WriteLn('{not a comment}', ' (*nor this*) ', '//');
  writeln('Don''t', '''', 'x');
  If (count > 10) AND NOT (count > 20) Then writeln('ok') Else writeln('no');
END.
